import { Editor } from '@tiptap/core';
import { afterEach, describe, expect, it } from 'vitest';
import type { NoteBlock } from '@/domain/content';
import { blocksToDocument, documentToBlocks } from './noteConvert';
import { linkAddressProblem, richTextExtensions } from './noteExtensions';

const editors: Editor[] = [];
afterEach(() => editors.splice(0).forEach((e) => e.destroy()));

/** Through the real schema: what the editor keeps of a document or of pasted markup. */
function throughEditor(content: object | string): NoteBlock[] {
  const editor = new Editor({ extensions: richTextExtensions('', true), content });
  editors.push(editor);
  return documentToBlocks(editor.getJSON());
}

const ROUND_TRIP: [string, NoteBlock[]][] = [
  ['headings of every level', [{ type: 'heading', level: 1, text: 'One' }, { type: 'heading', level: 2, text: 'Two' }, { type: 'heading', level: 3, text: 'Three' }]],
  ['paragraph', [{ type: 'paragraph', text: '正文 with words' }]],
  ['callout with tone and icon', [{ type: 'callout', tone: 'yellow', icon: '⚠️', text: 'Careful' }]],
  ['link', [{ type: 'link', text: 'Read more', href: 'https://example.com/a?b=1' }]],
  ['image with and without caption', [{ type: 'image', src: 'https://img.test/a.png', caption: 'Nodes' }, { type: 'image', src: 'https://img.test/b.png' }]],
  ['table with headers', [{ type: 'table', headers: ['Key', 'Value'], rows: [['a', '1'], ['b', '']] }]],
  ['table without headers', [{ type: 'table', headers: [], rows: [['a', '1'], ['b', '2']] }]],
  ['lists', [{ type: 'list', ordered: true, items: ['first', 'second'] }, { type: 'list', ordered: false, items: ['dot'] }]],
  ['divider between paragraphs', [{ type: 'paragraph', text: 'a' }, { type: 'divider' }, { type: 'paragraph', text: 'b' }]],
  [
    'columns holding several kinds',
    [{ type: 'columns', columns: [[{ type: 'heading', level: 3, text: 'Left' }, { type: 'list', ordered: false, items: ['x'] }], [{ type: 'callout', tone: 'teal', icon: '✅', text: 'Right' }]] }],
  ],
];

describe('note blocks and the editor document', () => {
  it.each(ROUND_TRIP)('keeps every block through the editor: %s', (_name, blocks) => {
    expect(documentToBlocks(blocksToDocument(blocks))).toEqual(blocks);
    expect(throughEditor(blocksToDocument(blocks))).toEqual(blocks);
  });

  it.each<[string, unknown, NoteBlock[]]>([
    ['not a list', { type: 'paragraph', text: 'x' }, []],
    ['blank texts dropped', [{ type: 'heading', level: 2, text: '  ' }, { type: 'paragraph', text: '' }, { type: 'callout', tone: 'red', icon: '', text: ' ' }, { type: 'link', href: 'https://a.test', text: '' }], []],
    ['unknown types dropped, texts trimmed', [{ type: 'quote', text: 'q' }, { type: 'paragraph', text: '  hi  ' }], [{ type: 'paragraph', text: 'hi' }]],
    ['odd heading level becomes 2, odd tone default, empty icon dot', [{ type: 'heading', level: 5, text: 'H' }, { type: 'callout', tone: 'pink', icon: '', text: 'c' }], [{ type: 'heading', level: 2, text: 'H' }, { type: 'callout', tone: 'default', icon: '•', text: 'c' }]],
    ['columns left empty are dropped, then the block', [{ type: 'columns', columns: [[{ type: 'paragraph', text: '' }], []] }, { type: 'columns', columns: [[], [{ type: 'divider' }]] }], [{ type: 'columns', columns: [[{ type: 'divider' }]] }]],
    ['empty list items and empty table rows dropped', [{ type: 'list', ordered: false, items: ['', 'a'] }, { type: 'table', headers: [], rows: [['', ''], ['x', '']] }], [{ type: 'list', ordered: false, items: ['a'] }, { type: 'table', headers: [], rows: [['x', '']] }]],
  ])('normalises on the way: %s', (_name, input, expected) => {
    expect(throughEditor(blocksToDocument(input))).toEqual(expected);
  });

  it.each<[string, string, NoteBlock[]]>([
    ['bold paragraph kept as plain text, quote dropped', '<p><strong>Bold</strong> words</p><blockquote><p>quoted</p></blockquote>', [{ type: 'paragraph', text: 'Bold words' }]],
    ['a link inside a longer paragraph is not kept', '<p>See <a href="https://a.test">this</a> page</p>', [{ type: 'paragraph', text: 'See this page' }]],
    ['only empty paragraphs give no blocks', '<p></p><p> </p>', []],
    [
      'an empty header row: the next row becomes the headers',
      '<table><tr><th></th><th></th></tr><tr><td>A</td><td>B</td></tr><tr><td>1</td><td>2</td></tr></table>',
      [{ type: 'table', headers: ['A', 'B'], rows: [['1', '2']] }],
    ],
    ['a level-4 heading, outside the schema, reads as a paragraph', '<h4>Deep</h4>', [{ type: 'paragraph', text: 'Deep' }]],
  ])('reads markup: %s', (_name, html, expected) => {
    expect(throughEditor(html)).toEqual(expected);
  });

  it('reads an exported page: callout tone and icon, columns, captioned image with a relative address', () => {
    const html = `
      <figure class="block-color-gray callout yellow_background"><div><span class="icon">⚠️</span></div><div><p>Mind the gap</p></div></figure>
      <div class="column-list"><div class="column"><p>L</p></div><div class="column"><p>R</p></div></div>
      <figure class="image"><a href="x/a.png"><img src="x/a.png"></a><figcaption> Shot </figcaption></figure>
      <div data-callout data-tone="blue" data-icon="i"><span>i</span><div class="m10-hub-note-callout-body"><p>own markup</p></div></div>`;
    expect(throughEditor(html)).toEqual([
      { type: 'callout', tone: 'yellow', icon: '⚠️', text: 'Mind the gap' },
      { type: 'columns', columns: [[{ type: 'paragraph', text: 'L' }], [{ type: 'paragraph', text: 'R' }]] },
      { type: 'image', src: 'x/a.png', caption: 'Shot' },
      { type: 'callout', tone: 'blue', icon: 'i', text: 'own markup' },
    ]);
  });

  it('writes the markup the Hub styles know', () => {
    const editor = new Editor({ extensions: richTextExtensions('', true), content: blocksToDocument([{ type: 'callout', tone: 'red', icon: '!', text: 't' }, { type: 'image', src: 'https://i.test/a.png', caption: 'c' }, { type: 'columns', columns: [[{ type: 'divider' }]] }]) });
    editors.push(editor);
    const html = editor.getHTML();
    expect(html).toContain('<div data-callout="" data-tone="red" data-icon="!" class="m10-hub-note-callout tone-red"><span contenteditable="false" class="m10-hub-note-callout-icon">!</span><div class="m10-hub-note-callout-body"><p>t</p></div></div>');
    expect(html).toContain('<figure class="m10-hub-note-image"><img src="https://i.test/a.png" alt="c"><figcaption>c</figcaption></figure>');
    expect(html).toContain('<div data-columns="" class="m10-hub-note-columns"><div data-column="" class="m10-hub-note-column"><hr></div></div>');
    // And what it writes reads back the same.
    expect(throughEditor(html)).toEqual(documentToBlocks(editor.getJSON()));
  });
});

describe('link addresses the editor accepts', () => {
  it.each<[string, string | null]>([
    ['  ', 'Enter the link URL first'],
    ['example.com', 'A link must start with http(s)://'],
    ['javascript:alert(1)', 'A link must start with http(s)://'],
    ['ftp://files.test/a', 'A link must start with http(s)://'],
    ['HTTPS://Example.com/a', null],
    [' http://a.test ', null],
  ])('%j', (address, problem) => {
    expect(linkAddressProblem(address)).toBe(problem);
  });
});
