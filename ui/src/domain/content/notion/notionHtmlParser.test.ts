import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import page from '../demo/film-look-creator.html?raw';
import { HTML_LIMITS } from '../model/htmlBounds';
import type { NoteBlock } from '../model/hubPost';
import { NOTE_LIMITS } from '../model/noteBlocks';
import { notionHtmlParser } from './notionHtmlParser';

const body = (inner: string) => `<html><body><div class="page-body">${inner}</div></body></html>`;

describe('notionHtmlParser', () => {
  it('reads the embedded sample page', () => {
    const blocks = notionHtmlParser(page, '/notion-html/film-look-creator');
    const types = blocks.map((b) => b.type);
    expect(types.filter((t) => t === 'table')).toHaveLength(3);
    expect(types).toContain('columns');
    expect(types.filter((t) => t === 'divider')).toHaveLength(2);
    expect(blocks.filter((b) => b.type === 'callout').map((b) => b.type === 'callout' && b.tone)).toEqual(['blue', 'yellow', 'teal', 'orange']);
    expect(blocks).toContainEqual({
      type: 'image',
      src: '/notion-html/film-look-creator/film-look-creator-screenshot.png',
      caption: '节点图示例：左侧为校正，右侧为风格，输出变换在最后。',
    });
    // The export writes one list per item; neighbours are joined.
    const firstList = blocks.find((b) => b.type === 'list');
    expect(firstList).toMatchObject({ ordered: true, items: [expect.any(String), expect.any(String), expect.any(String)] });
    // The table's all-empty row is dropped; headers come from the thead or the first th row.
    const tables = blocks.filter((b) => b.type === 'table');
    expect(tables[0]).toMatchObject({ headers: ['设置项', '推荐值', '说明'] });
    expect(tables[0].type === 'table' && tables[0].rows).toHaveLength(3);
    expect(tables[1]).toMatchObject({ headers: ['参数', '柔和', '标准', '强烈'] });
    expect(tables[1].type === 'table' && tables[1].rows).toHaveLength(3);
  });

  it.each([
    ['a%2F..%2Fsecret.png', ''],
    ['..', ''],
    ['dir/%2e%2e', ''],
    ['bad%E0%A4%A.png', ''],
    ['a%5Cb.png', ''],
    ['Untitled%201.png?v=2', '/base/Untitled 1.png'],
    ['https://cdn.test/x.png', 'https://cdn.test/x.png'],
  ])('image source %j becomes %j', (src, expected) => {
    const blocks = notionHtmlParser(body(`<figure class="image"><img src="${src}"></figure><p>after</p>`), '/base/');
    expect(blocks.filter((b) => b.type === 'image').map((b) => b.type === 'image' && b.src)).toEqual(expected ? [expected] : []);
    expect(blocks[blocks.length - 1]).toEqual({ type: 'paragraph', text: 'after' });
  });

  it('folds whitespace, drops empty elements and reads the body without page-body', () => {
    const blocks = notionHtmlParser('<body><h2>  A\n  title </h2><p> </p><div><p>x   y</p></div><figure class="callout"><p>c</p></figure></body>', '/b');
    expect(blocks).toEqual([
      { type: 'heading', level: 2, text: 'A title' },
      { type: 'paragraph', text: 'x y' },
      { type: 'callout', tone: 'default', icon: '•', text: 'c' },
    ]);
  });

  describe('bounds', () => {
    // Markup bounds set low show each cut as well as megabytes do.
    const kept = { ...HTML_LIMITS };
    beforeAll(() => Object.assign(HTML_LIMITS, { length: 5000, depth: 8, elements: 200, rows: 10 }));
    afterAll(() => Object.assign(HTML_LIMITS, kept));
    const textOf = (blocks: NoteBlock[]) => blocks.map((b) => ('text' in b ? b.text : '')).join('');

    it.each<[string, string, (blocks: NoteBlock[]) => void]>([
      ['nesting', '<div>'.repeat(400) + '<p>deep</p>' + '</div>'.repeat(400), () => {}],
      ['list nesting with end tags the parser ignores', '<ul></i><li></i>'.repeat(50) + 'bottom', (b) => expect(textOf(b)).not.toContain('bottom')],
      ['a long paragraph', `<p>${'x'.repeat(50_000)}</p>`, (b) => expect(textOf(b).length).toBeLessThan(HTML_LIMITS.length + 200)],
      ['table rows', `<table>${'<tr><td>c</td></tr>'.repeat(50)}</table>`, (b) => expect(b[0].type === 'table' && b[0].rows.length).toBeLessThanOrEqual(HTML_LIMITS.rows)],
      ['blocks', '<p>x</p>'.repeat(NOTE_LIMITS.blocks + 10), (b) => expect(b.length).toBeLessThanOrEqual(NOTE_LIMITS.blocks + 1)],
    ])('%s past the bound is cut, with a notice', (_name, inner, check) => {
      const blocks = notionHtmlParser(body(inner), '/b');
      expect(blocks[blocks.length - 1]).toMatchObject({ type: 'callout', icon: '✂' });
      check(blocks);
    });
  });
});
