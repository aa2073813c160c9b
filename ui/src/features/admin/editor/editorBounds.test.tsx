// Oversized content handed to the editors is cut at the shared bounds, with
// the notice, before the editor reads it (no stack overflow, no frozen page).
import { Editor, getSchema } from '@tiptap/core';
import { cleanup, render } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { HTML_LIMITS, NOTE_LIMITS } from '@/domain/content';
import { RichTextField } from '../blocks/RichTextField';
import { blocksToDocument, documentToBlocks } from './noteConvert';
import { richTextExtensions } from './noteExtensions';
import { readNotionHtml } from './notionHtml';
import { readImportResult } from './notionImport';

afterEach(cleanup);

const NOTICE = 'Content past this point was left out';
const nestedColumns = (levels: number): unknown => {
  let block: unknown = { type: 'paragraph', text: 'deep' };
  for (let i = 0; i < levels; i++) block = { type: 'columns', columns: [[block]] };
  return block;
};
const depthOf = (blocks: unknown[]): number =>
  Math.max(0, ...blocks.map((b) => ((b as { type: string }).type === 'columns' ? 1 + Math.max(...(b as { columns: unknown[][] }).columns.map(depthOf)) : 0)));

describe('editor entry bounds', () => {
  it.each<[string, () => unknown[]]>([
    ['a page conversion with 10,000-level nested columns', () => readImportResult({ blocks: [nestedColumns(10000)] }).blocks],
    ['a post body with 10,000-level nested columns, into the note editor', () => {
      const editor = new Editor({ extensions: richTextExtensions('', true), content: blocksToDocument([nestedColumns(10000)]) });
      const blocks = documentToBlocks(editor.getJSON());
      editor.destroy();
      return blocks;
    }],
    ['a pasted export with 10,000-level nested column lists', () => {
      const html = '<div class="column-list"><div class="column">'.repeat(10000) + '<p>deep</p>' + '</div></div>'.repeat(10000);
      return documentToBlocks(readNotionHtml(`<div class="page-body">${html}</div>`, getSchema(richTextExtensions('', true)))!.doc);
    }],
  ])('%s is cut at the nesting bound, with a notice', (_name, blocks) => {
    const out = blocks();
    expect(depthOf(out)).toBeLessThanOrEqual(Math.max(NOTE_LIMITS.depth, HTML_LIMITS.depth / 2));
    expect(JSON.stringify(out)).toContain(NOTICE);
  });

  it.each([
    ['list nesting', '<ul><li>'.repeat(10000) + 'deep' + '</li></ul>'.repeat(10000), (dom: HTMLElement) => expect(dom.querySelectorAll('li').length).toBeLessThanOrEqual(HTML_LIMITS.depth / 2)],
    ['a 5 MB paragraph', `<p>${'x'.repeat(5_000_000)}</p>`, (dom: HTMLElement) => expect(dom.textContent!.length).toBeLessThan(HTML_LIMITS.length + 200)],
  ])('the rich-text field handed %s cuts it, with a notice', (_name, value, check) => {
    const { container } = render(<RichTextField value={value} onChange={() => {}} />);
    const dom = container.querySelector('.ProseMirror') as HTMLElement;
    expect(dom.textContent).toContain(NOTICE);
    check(dom);
  });
});
