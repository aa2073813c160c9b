import type { Editor } from '@tiptap/core';
import { act, cleanup, render } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { ParagraphField } from './BlockFields';

afterEach(cleanup);

function Stored({ log }: { log: string[] }) {
  const [html, setHtml] = useState('');
  return (
    <ParagraphField
      value={html}
      onChange={(next) => {
        log.push(next);
        setHtml(next);
      }}
    />
  );
}

const editorIn = (root: HTMLElement) => (root.querySelector('.ProseMirror') as HTMLElement & { editor: Editor }).editor;

describe('paragraph field', () => {
  it('keeps typing in place when the sanitiser rewrites what it stores', () => {
    const log: string[] = [];
    const { container } = render(<Stored log={log} />);
    const editor = editorIn(container);
    act(() => {
      editor.commands.insertTable({ rows: 2, cols: 2, withHeaderRow: true });
    });
    const cursor = editor.state.selection.from;
    act(() => {
      editor.commands.insertContent('cell');
    });
    // The stored text lost the table's widths, yet the editor kept its content and cursor.
    expect(log.at(-1)).not.toContain('style=');
    expect(log.at(-1)).toContain('cell');
    expect(editor.getHTML()).toContain('style=');
    expect(editor.state.selection.from).toBe(cursor + 4);
  });
});
