// What enters the three editors (the plugin paragraph field handed a value,
// a pasted page export, a post body handed to the note editor or taken from a
// page conversion) passes the readers' address rules: no refused address
// reaches the editor's own page elements or what it writes back.
import { Editor } from '@tiptap/core';
import { cleanup, render } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import type { NoteBlock } from '@/domain/content';
import { RichTextField } from '../blocks/RichTextField';
import { blocksToDocument, documentToBlocks } from './noteConvert';
import { richTextExtensions } from './noteExtensions';
import { readNotionHtml } from './notionHtml';

const editors: Editor[] = [];
afterEach(() => {
  cleanup();
  editors.splice(0).forEach((e) => e.destroy());
});

const REFUSED_EVERYWHERE = [
  'javascript:alert(1)',
  ' JavaScript:alert(1)',
  'java\tscript:alert(1)',
  'vbscript:msgbox(1)',
  'data:text/html;base64,PHNjcmlwdD5hbGVydCgxKTwvc2NyaXB0Pg==',
  '//evil.test/x',
  '\\\\evil.test/x',
  '/\\evil.test/x',
  'file:///etc/passwd',
];

// [rule, address, kept]
const LINKS: [string, boolean][] = [
  ...REFUSED_EVERYWHERE.map((a): [string, boolean] => [a, false]),
  ['data:image/png;base64,iVBORw0KGgo=', false],
  ['https://ok.test/page', true],
  ['/docs/own-origin', true],
];
const IMAGES: [string, boolean][] = [
  ...REFUSED_EVERYWHERE.map((a): [string, boolean] => [a, false]),
  ['data:image/svg+xml;base64,PHN2ZyBvbmxvYWQ9YWxlcnQoMSk+', false],
  ['https://img.test/a.png', true],
  ['data:image/png;base64,iVBORw0KGgo=', true],
];

type Seen = { dom: HTMLElement; blocks?: NoteBlock[] };

/** Each editor, handed the content the way it arrives there. */
const ENTRIES: Record<string, { html?: (html: string) => Seen; blocks?: (blocks: NoteBlock[]) => Seen }> = {
  'plugin paragraph field': {
    html: (html) => {
      const { container } = render(<RichTextField value={html} onChange={() => {}} />);
      return { dom: container.querySelector('.ProseMirror') as HTMLElement };
    },
  },
  'Notion HTML import': {
    html: (html) => {
      const editor = new Editor({ extensions: richTextExtensions('', true) });
      editors.push(editor);
      const read = readNotionHtml(`<html><body><div class="page-body"><p>before</p>${html}</div></body></html>`, editor.schema);
      editor.commands.setContent(read?.doc ?? '');
      return { dom: editor.view.dom, blocks: documentToBlocks(editor.getJSON()) };
    },
  },
  'note editor (post body, page conversion)': {
    blocks: (blocks) => {
      const editor = new Editor({ extensions: richTextExtensions('', true), content: blocksToDocument(blocks) });
      editors.push(editor);
      return { dom: editor.view.dom, blocks: documentToBlocks(editor.getJSON()) };
    },
  },
};

const attr = (html: string) => html.replace(/&/g, '&amp;').replace(/"/g, '&quot;');

function throughEntry(entry: (typeof ENTRIES)[string], kind: 'link' | 'image', address: string): Seen {
  if (entry.html) {
    const html = kind === 'link' ? `<p><a href="${attr(address)}">go</a></p>` : `<figure class="image"><img src="${attr(address)}"></figure>`;
    return entry.html(html);
  }
  const block: NoteBlock = kind === 'link' ? { type: 'link', text: 'go', href: address } : { type: 'image', src: address, caption: 'pic' };
  return entry.blocks!([block]);
}

describe.each(Object.entries(ENTRIES))('%s', (_name, entry) => {
  it.each(LINKS)('link %j kept: %s', (address, kept) => {
    const { dom, blocks } = throughEntry(entry, 'link', address);
    const hrefs = Array.from(dom.querySelectorAll('a')).map((a) => a.getAttribute('href'));
    expect(hrefs).toEqual(kept ? [address] : []);
    expect(dom.textContent).toContain('go');
    if (blocks) expect(blocks.some((b) => b.type === 'link')).toBe(kept);
  });

  it.each(IMAGES)('image %j kept: %s', (address, kept) => {
    const { dom, blocks } = throughEntry(entry, 'image', address);
    const sources = Array.from(dom.querySelectorAll('img')).map((img) => img.getAttribute('src'));
    expect(sources).toEqual(kept ? [address] : []);
    if (blocks) expect(blocks.some((b) => b.type === 'image')).toBe(kept);
  });
});

describe('link target and rel', () => {
  it.each([
    ['rel opener', '<p><a href="https://ok.test" target="_blank" rel="opener">go</a></p>'],
    ['a named window', '<p><a href="https://ok.test" target="kivo-popout-article" rel="nofollow">go</a></p>'],
    ['no target', '<p><a href="https://ok.test">go</a></p>'],
  ])('%s: opens outside with no way back', (_name, html) => {
    for (const entry of [ENTRIES['plugin paragraph field'], ENTRIES['Notion HTML import']]) {
      const link = entry.html!(html).dom.querySelector('a')!;
      expect([link.getAttribute('target'), link.getAttribute('rel')]).toEqual(['_blank', 'noopener noreferrer']);
    }
  });
});
