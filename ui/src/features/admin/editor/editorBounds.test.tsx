// Oversized content handed to the editors is cut at the shared bounds, with
// the notice, before the editor reads it (no stack overflow, no frozen page).
import { Editor, getSchema } from '@tiptap/core';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { CONTENT_BLOCK_LIMITS } from '@/domain/catalog';
import { HTML_LIMITS, NOTE_LIMITS } from '@/domain/content';
import { BlockFields } from '../blocks/BlockFields';
import { RichTextField } from '../blocks/RichTextField';
import { NoteEditor } from './NoteEditor';
import { blocksToDocument, documentToBlocks } from './noteConvert';
import { richTextExtensions } from './noteExtensions';
import { readNotionHtml } from './notionHtml';
import { readImportResult } from './notionImport';

afterEach(cleanup);

// Bounds set low show each cut as well as megabytes do.
const kept = { ...HTML_LIMITS };
const keptText = NOTE_LIMITS.text;
beforeAll(() => {
  Object.assign(HTML_LIMITS, { length: 5000, depth: 8, elements: 200 });
  NOTE_LIMITS.text = 500;
});
afterAll(() => {
  Object.assign(HTML_LIMITS, kept);
  NOTE_LIMITS.text = keptText;
});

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

  const editors = {
    'the note body editor': () => render(<NoteEditor initialBlocks={undefined} placeholder="" onChange={() => {}} />).container,
    'the plugin paragraph field': () => render(<RichTextField value="" onChange={() => {}} />).container,
  };
  /** A paste as the browser hands it to the editor: the clipboard's types and their texts. */
  const paste = (dom: HTMLElement, clipboard: Record<string, string>) => {
    const event = Object.assign(new Event('paste', { bubbles: true, cancelable: true }), {
      clipboardData: { types: Object.keys(clipboard), getData: (type: string) => clipboard[type] ?? '' },
    });
    act(() => void dom.dispatchEvent(event));
  };
  const longestParagraph = (dom: HTMLElement) => Math.max(...[...dom.querySelectorAll('p')].map((p) => p.textContent!.length));
  const pastes: [string, Record<string, string>, (dom: HTMLElement) => void][] = [
    ['markup past its length', { 'text/html': `<p>${'x'.repeat(50_000)}</p>` }, (dom) => expect(dom.textContent!.length).toBeLessThan(HTML_LIMITS.length + 200)],
    ['list nesting with end tags the parser ignores', { 'text/html': '<ul></i><li></i>'.repeat(100) + 'deep' }, (dom) => expect(dom.querySelectorAll('li').length).toBeLessThanOrEqual(HTML_LIMITS.depth / 2)],
    ['plain text of many lines', { 'text/plain': 'line\n'.repeat(1000) }, (dom) => expect(dom.querySelectorAll('p').length).toBeLessThanOrEqual(HTML_LIMITS.elements + 2)],
    // One paragraph within the markup bounds but past a block's text: no part of a paste in parts.
    ['a paragraph of links past a block\'s text', { 'text/html': `<p>${'<a href="https://e.io/">a long link</a> '.repeat(110)}</p>` }, (dom) => expect(longestParagraph(dom)).toBeLessThanOrEqual(NOTE_LIMITS.text)],
    ['a bidi paragraph past a block\'s text', { 'text/html': `<p>${'\u202bשלום עולם\u202c grade '.repeat(200)}</p>` }, (dom) => expect(longestParagraph(dom)).toBeLessThanOrEqual(NOTE_LIMITS.text)],
    ['a list item\'s paragraph past a block\'s text', { 'text/html': `<p>before</p><ul><li><p>${'x'.repeat(2000)}</p></li><li><p>after</p></li></ul>` }, (dom) => expect(longestParagraph(dom)).toBeLessThanOrEqual(NOTE_LIMITS.text)],
    ['a plain-text line past a block\'s text', { 'text/plain': `first\n${'x'.repeat(2000)}\nlast` }, (dom) => expect(longestParagraph(dom)).toBeLessThanOrEqual(NOTE_LIMITS.text)],
  ];
  it.each(Object.keys(editors).flatMap((door) => pastes.map(([what, clipboard, check]) => [door, what, clipboard, check] as const)))('a paste into %s of %s is cut, with a notice', async (door, _what, clipboard, check) => {
    const dom = editors[door as keyof typeof editors]().querySelector('.ProseMirror') as HTMLElement;
    paste(dom, clipboard);
    // A long paste goes in a part at a time.
    await vi.waitFor(() => expect(dom.textContent).toContain(NOTICE));
    check(dom);
  });
});

describe('admin text bounds', () => {
  it('a heading typed or pasted past its bound is cut, with a notice', () => {
    const onChange = vi.fn();
    render(<BlockFields block={{ id: 'h', type: 'heading', data: { text: { CN: '', EN: '' } } }} lang="EN" onChange={onChange} />);
    fireEvent.change(screen.getByRole('textbox'), { target: { value: 'x'.repeat(CONTENT_BLOCK_LIMITS.text + 10) } });
    expect(onChange.mock.calls.at(-1)![0].data.text.EN).toHaveLength(CONTENT_BLOCK_LIMITS.text);
    expect(screen.getByRole('status').textContent).toBe(`Cut at ${CONTENT_BLOCK_LIMITS.text} characters: the rest was left out.`);
  });
});
