// A long body goes into the editor a part at a time; the result is the same
// as setting it at once, reported once, undone in one step, and nothing can
// be typed while parts are missing.
import { Editor } from '@tiptap/core';
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { NODES_PER_PART, setContentInParts } from './contentInParts';
import { blocksToDocument, documentToBlocks } from './noteConvert';
import { richTextExtensions } from './noteExtensions';
import { NotionHtmlDialog } from './NotionHtmlDialog';

const editors: Editor[] = [];
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  editors.splice(0).forEach((e) => e.destroy());
});

function makeEditor() {
  const updates: number[] = [];
  const editor = new Editor({
    extensions: richTextExtensions('', true),
    content: '<p>before</p>',
    onUpdate: ({ editor: e }) => updates.push(documentToBlocks(e.getJSON()).length),
  });
  editors.push(editor);
  return { editor, updates };
}

const body = (n: number) => Array.from({ length: n }, (_, i) => ({ type: 'paragraph' as const, text: `p${i}` }));

describe('content in parts', () => {
  it.each([
    ['a short body', 3],
    ['a long body', NODES_PER_PART * 5],
  ])('%s ends whole, reported once, undone in one step', (_name, n) => {
    vi.useFakeTimers();
    const { editor, updates } = makeEditor();
    setContentInParts(editor, blocksToDocument(body(n)), { emitUpdate: true, history: true });
    if (n > NODES_PER_PART) {
      expect(editor.isEditable).toBe(false);
      expect(documentToBlocks(editor.getJSON()).length).toBeLessThan(n);
    }
    vi.runAllTimers();
    expect(editor.isEditable).toBe(true);
    expect(documentToBlocks(editor.getJSON())).toEqual(body(n));
    expect(updates).toEqual([n]);
    editor.commands.undo();
    expect(documentToBlocks(editor.getJSON())).toEqual([{ type: 'paragraph', text: 'before' }]);
  });

  it('new content stops the parts of the earlier one', () => {
    vi.useFakeTimers();
    const { editor } = makeEditor();
    setContentInParts(editor, blocksToDocument(body(NODES_PER_PART * 3)), { emitUpdate: false, history: false });
    setContentInParts(editor, blocksToDocument(body(2)), { emitUpdate: false, history: false });
    vi.runAllTimers();
    expect(documentToBlocks(editor.getJSON())).toEqual(body(2));
    expect(editor.isEditable).toBe(true);
  });
});

describe('a long paste', () => {
  it('goes in at the cursor a part at a time, whole, in order and reported once', () => {
    vi.useFakeTimers();
    const { editor, updates } = makeEditor();
    editor.commands.setTextSelection(editor.state.doc.content.size - 1);
    const pasted = body(NODES_PER_PART * 5);
    const event = Object.assign(new Event('paste', { bubbles: true, cancelable: true }), {
      clipboardData: { types: ['text/html'], getData: (type: string) => (type === 'text/html' ? pasted.map((p) => `<p>${p.text}</p>`).join('') : '') },
    });
    editor.view.dom.dispatchEvent(event);
    expect(editor.isEditable).toBe(false);
    expect(updates).toEqual([]);
    vi.runAllTimers();
    expect(editor.isEditable).toBe(true);
    expect(documentToBlocks(editor.getJSON())).toEqual([{ type: 'paragraph', text: 'before' }, ...pasted]);
    expect(updates).toEqual([pasted.length + 1]);
  });
});

describe('pasting a page export', () => {
  it('keeps a long paste aside, shows its beginning and imports all of it', () => {
    vi.useFakeTimers();
    const { editor } = makeEditor();
    const page = `<div class="page-body">${'<p>x</p>'.repeat(3000)}<p>the end</p></div>`;
    render(<NotionHtmlDialog editor={editor} onClose={() => {}} />);
    const field = screen.getByLabelText('Notion HTML') as HTMLTextAreaElement;
    fireEvent.paste(field, { clipboardData: { getData: () => page } });
    expect(field.value.length).toBeLessThan(5000);
    expect(field.readOnly).toBe(true);
    expect(screen.getByText(`${page.length} characters pasted (only the beginning is shown)`)).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Import' }));
    vi.runAllTimers();
    expect(documentToBlocks(editor.getJSON()).at(-1)).toEqual({ type: 'paragraph', text: 'the end' });
  });
});
