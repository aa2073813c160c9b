// Content far past any real post (server replies, imports, stored state) is
// cut at its bound with a notice; content within the bounds passes unchanged.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { normalizeCatalogPlugin, CONTENT_BLOCK_LIMITS } from '@/domain/catalog';
import { checkEmbedAddress, MAX_EMBED_LENGTH } from './addresses';
import { boundHtml, boundPlainText, CUT_NOTICE_HTML, HTML_LIMITS } from './htmlBounds';
import type { NoteBlock } from './hubPost';
import { boundNoteBlocks, CUT_NOTICE_TEXT, NOTE_LIMITS } from './noteBlocks';
import { postFromEntry } from './postConversions';
import { POST_TEXT_LIMITS } from './postTexts';
import { readStoredPosts } from '../stores/contentPostStore';

const NOTICE = 'Content past this point was left out';
const nest = (open: string, close: string, levels: number, inner = 'x') => open.repeat(levels) + inner + close.repeat(levels);
const rows = (n: number, cells = 3) => `<table>${`<tr>${'<td>c</td>'.repeat(cells)}</tr>`.repeat(n)}</table>`;
const count = (text: string, part: string) => text.split(part).length - 1;

describe('rich-text markup bounds', () => {
  // Bounds set low show each cut as well as megabytes do.
  const kept = { ...HTML_LIMITS };
  beforeAll(() => Object.assign(HTML_LIMITS, { length: 5000, depth: 8, elements: 200, rows: 10, cells: 40 }));
  afterAll(() => Object.assign(HTML_LIMITS, kept));

  it.each<[string, () => string, (html: string) => void]>([
    ['nesting', () => nest('<b>', '</b>', 100), (html) => expect(count(html, '<b>')).toBe(HTML_LIMITS.depth)],
    ['list nesting', () => nest('<ul><li>', '</li></ul>', 100), (html) => expect(count(html, '<li>')).toBe(HTML_LIMITS.depth / 2)],
    // The parser ignores these end tags and nests each list in the last item.
    ['list nesting with end tags the parser ignores', () => '<ul></i><li></i>'.repeat(100), (html) => expect(count(html, '<li>')).toBe(HTML_LIMITS.depth / 2)],
    ['table rows', () => rows(50), (html) => expect(count(html, '<tr>')).toBe(HTML_LIMITS.rows)],
    ['table cells', () => rows(20, 20), (html) => expect(count(html, '<td>')).toBe(HTML_LIMITS.cells)],
    ['elements', () => '<p>a</p>'.repeat(1000), (html) => expect(count(html, '<p>')).toBe(HTML_LIMITS.elements + 1)],
    ['length', () => `<p>${'x'.repeat(50_000)}</p>`, (html) => expect(html.length).toBeLessThan(HTML_LIMITS.length + 200)],
  ])('%s past the bound is cut, with a notice', (_name, input, check) => {
    const { html, cut } = boundHtml(input());
    expect(cut).toBe(true);
    expect(html.endsWith(CUT_NOTICE_HTML)).toBe(true);
    check(html);
  });

  it.each([
    ['rows of two tables count apart', () => rows(10) + rows(10)],
    ['nesting just at the bound', () => nest('<b>', '</b>', HTML_LIMITS.depth)],
    ['void elements do not nest', () => '<p>' + '<br><img src="a.png">'.repeat(50) + '</p>'],
    ['end tags that close what they name', () => nest('<ul><li>', '</li></ul>', 2).repeat(20)],
  ])('%s: unchanged', (_name, input) => {
    expect(boundHtml(input())).toEqual({ html: input(), cut: false });
  });

  it.each([
    ['characters', 'x'.repeat(50_000)],
    ['lines', 'line\n'.repeat(1000)],
  ])('pasted plain text past its %s is cut, with a notice', (_name, text) => {
    const bounded = boundPlainText(text);
    expect(bounded.cut).toBe(true);
    expect(bounded.text.endsWith(CUT_NOTICE_TEXT)).toBe(true);
    const kept = bounded.text.slice(0, -CUT_NOTICE_TEXT.length);
    expect(kept.length).toBeLessThanOrEqual(HTML_LIMITS.length + 2);
    expect(count(kept, '\n')).toBeLessThanOrEqual(HTML_LIMITS.elements + 2);
  });
});

const table = (r: number, c: number) => ({ type: 'table', headers: [], rows: Array.from({ length: r }, () => Array.from({ length: c }, () => 'c')) });
const cellsOf = (blocks: NoteBlock[]) => blocks.reduce((n, b) => n + (b.type === 'table' ? b.rows.flat().length + b.headers.length : b.type === 'list' ? b.items.length : 0), 0);
const textOf = (blocks: NoteBlock[]) => JSON.stringify(blocks).length;

describe('article body bounds', () => {
  it.each<[string, unknown[], (blocks: NoteBlock[]) => void]>([
    ['a 2,000 x 50 table', [table(2000, 50)], (b) => expect(cellsOf(b)).toBe(NOTE_LIMITS.cells)],
    ['many tables share the cells', Array.from({ length: 100 }, () => table(30, 30)), (b) => expect(cellsOf(b)).toBe(NOTE_LIMITS.cells)],
    ['a list of 100,000 items', [{ type: 'list', ordered: false, items: Array(100000).fill('i') }], (b) => expect(cellsOf(b)).toBe(NOTE_LIMITS.items)],
    ['5 MB of text in 4,000 blocks', Array.from({ length: 4000 }, () => ({ type: 'paragraph', text: 'x'.repeat(1300) })), (b) => expect(textOf(b)).toBeLessThan(NOTE_LIMITS.bodyText + 100_000)],
    ['one 5 MB paragraph', [{ type: 'paragraph', text: 'x'.repeat(5_000_000) }], (b) => expect(textOf(b)).toBeLessThan(NOTE_LIMITS.text + 1000)],
  ])('%s is cut, with a notice', (_name, input, check) => {
    const bounded = boundNoteBlocks(input)!;
    expect(bounded.cut).toBe(true);
    expect(JSON.stringify(bounded.blocks.at(-1))).toContain(NOTICE);
    check(bounded.blocks);
  });

  it('keeps a type it does not know, with its text', () => {
    expect(boundNoteBlocks([{ type: 'quote', text: 'q' }])).toEqual({ blocks: [{ type: 'quote', text: 'q' }], cut: false });
  });
});

describe('post text bounds', () => {
  const big = 'word '.repeat(1_000_000);
  it.each(['title', 'body', 'kicker', 'readTime', 'curatedBy', 'cardCredit'] as const)('%s: server and stored posts are cut', (field) => {
    const entryField = { body: 'summary' }[field as string] ?? field;
    const fromServer = postFromEntry({ slug: 'p', videoUrl: 'https://v.test/a', [entryField]: big }, 0);
    const [stored] = readStoredPosts([{ id: 'p', [field]: big }])!;
    for (const post of [fromServer, stored]) {
      expect(post[field]).toHaveLength(POST_TEXT_LIMITS[field] + 1);
      expect(post[field]!.endsWith('…')).toBe(true);
    }
  });

  it('leaves a real title alone', () => {
    expect(postFromEntry({ slug: 'p', title: 'A'.repeat(POST_TEXT_LIMITS.title) }, 0).title).toHaveLength(POST_TEXT_LIMITS.title);
  });
});

describe('plugin content block bounds', () => {
  const blocksOf = (contentBlocks: unknown[]) => normalizeCatalogPlugin({ slug: 's', contentBlocks }).contentBlocks;
  const paragraph = (i: number) => ({ id: `p${i}`, type: 'paragraph', data: { html: '<p>x</p>' } });
  const long = () => 'x'.repeat(CONTENT_BLOCK_LIMITS.text * 2);

  it.each<[string, unknown[], (blocks: ReturnType<typeof blocksOf>) => void]>([
    ['100,000 paragraphs', Array.from({ length: 100000 }, (_, i) => paragraph(i)), (b) => expect(b).toHaveLength(CONTENT_BLOCK_LIMITS.blocks + 1)],
    [
      '50,000 questions',
      [{ id: 'f', type: 'faq', data: { items: Array.from({ length: 50000 }, () => ({ q: 'q', a: 'a' })) } }],
      (b) => expect(b[0].data.items).toHaveLength(CONTENT_BLOCK_LIMITS.faqItems),
    ],
    ['a heading past its length', [{ id: 'h', type: 'heading', data: { text: long() } }], (b) => expect(b[0].data.text).toHaveLength(CONTENT_BLOCK_LIMITS.text + 1)],
    [
      'a caption past its length in one language',
      [{ id: 'i', type: 'image', data: { url: 'https://a.test/i.png', caption: { CN: long(), EN: 'short' } } }],
      (b) => expect(b[0].data.caption).toEqual({ CN: expect.stringMatching(new RegExp(`^x{${CONTENT_BLOCK_LIMITS.text}}…$`)), EN: 'short' }),
    ],
    [
      'an answer past its length',
      [{ id: 'f', type: 'faq', data: { items: [{ q: 'q', a: long() }] } }],
      (b) => expect((b[0].data.items as { a: string }[])[0].a).toHaveLength(CONTENT_BLOCK_LIMITS.text + 1),
    ],
  ])('%s are cut, with a notice block', (_name, input, check) => {
    const blocks = blocksOf(input);
    expect(String(blocks.at(-1)!.data.html)).toContain(NOTICE);
    check(blocks);
  });

  it('puts the notice after the block whose text was cut', () => {
    const blocks = blocksOf([{ id: 'h', type: 'heading', data: { text: long() } }, paragraph(1)]);
    expect(blocks.map((b) => b.id)).toEqual(['h', 'cut-notice-h', 'p1']);
  });

  it('passes a page within the bounds unchanged', () => {
    const input = Array.from({ length: CONTENT_BLOCK_LIMITS.blocks - 1 }, (_, i) => paragraph(i));
    input.push({ id: 'h', type: 'heading', data: { text: { CN: 'x'.repeat(CONTENT_BLOCK_LIMITS.text), EN: 'x' } } } as never);
    expect(blocksOf(input)).toEqual(input);
  });

  it('refuses an embed address past its bound, unread', () => {
    const address = 'https://player.bilibili.com/player.html?bvid=';
    expect(checkEmbedAddress(address + 'a'.repeat(MAX_EMBED_LENGTH - address.length))).not.toBe('');
    expect(checkEmbedAddress(address + 'a'.repeat(5_000_000))).toBe('');
  });
});
