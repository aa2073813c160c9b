// Our own XSS corpus against the sanitiser and the note renderer: nothing may
// run, nothing may reach the bridge, and no link may navigate our windows.
import { cleanup, fireEvent, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../../../shared/bridge/fakeBridge';
import type { NoteBlock } from '../model/hubPost';
import { NOTE_LIMITS } from '../model/noteBlocks';
import { NoteRenderer } from './NoteRenderer';
import { sanitizeNoteHtml } from './sanitizeNoteHtml';

const SCRIPT_URLS = [
  'javascript:alert(1)',
  'JAVASCRIPT:alert(1)',
  'java&#x09;script:alert(1)',
  'java&#x0A;script:alert(1)',
  '&#x00;javascript:alert(1)',
  '&#x01;javascript:alert(1)',
  ' &#x20;javascript:alert(1)',
  'javascript&colon;alert(1)',
  '&#106;&#97;&#118;&#97;&#115;&#99;&#114;&#105;&#112;&#116;&#58;alert(1)',
  'vbscript:msgbox(1)',
  'data:text/html;base64,PHNjcmlwdD5hbGVydCgxKTwvc2NyaXB0Pg==',
  'data:image/svg+xml;base64,PHN2ZyBvbmxvYWQ9YWxlcnQoMSk+',
  '//evil.test/x',
  '\\\\evil.test/x',
  '/\\evil.test/x',
  '/%5Cevil.test',
  'file:///etc/passwd',
];

const ADDRESS_ATTRIBUTES = ['href', 'src', 'action', 'formaction', 'xlink:href', 'background', 'poster', 'data', 'srcset', 'cite', 'longdesc'];

const HTML_CORPUS = [
  '<script>window.__pwned=1</script>',
  '<img src=x onerror="window.__pwned=1">',
  '<svg onload="window.__pwned=1"><script>1</script></svg>',
  '<svg><a xlink:href="javascript:alert(1)"><text>x</text></a></svg>',
  '<math><mtext><table><mglyph><style><img src=x onerror=alert(1)></style></mglyph></table></mtext></math>',
  '<iframe src="https://evil.test"></iframe><object data="x"></object><embed src="x">',
  '<form action="javascript:alert(1)"><input formaction="javascript:alert(1)"><button>b</button></form>',
  '<video poster="javascript:alert(1)"><source src="x"></video><audio src="x"></audio>',
  '<p style="background:url(javascript:alert(1))">css</p><style>*{background:url(//evil.test)}</style>',
  '<div style="behavior:url(x.htc)">x</div>',
  '<a href="https://ok.test" target="main">named target</a>',
  '<a href="https://ok.test" target="_self" rel="opener">self</a>',
  '<a href="https://ok.test" target="kivo-popout-article">popout by label</a>',
  '<img name="getElementById"><form id="location"></form><a id="__KIVO__" name="webkit">clobber</a>',
  '<p data-x="1" onclick="alert(1)" onmouseover="alert(1)">handlers</p>',
  '<base href="https://evil.test/"><meta http-equiv="refresh" content="0;url=javascript:alert(1)"><link rel=import href=x>',
  '<noscript><p title="</noscript><img src=x onerror=alert(1)>"></noscript>',
  '<template><script>alert(1)</script></template>',
  '<a href="https://ok.test" srcset="javascript:alert(1)">x</a>',
  '<img src="data:image/png;base64,iVBORw0KGgo=" alt=ok>',
  '<img src="data:image/png,notbase64">',
  '<' + 'div>'.repeat(1) + '<b>'.repeat(5000) + 'deep' + '</b>'.repeat(5000) + '</div>',
  ...ADDRESS_ATTRIBUTES.flatMap((attr) => [
    `<a ${attr}="javascript:alert(1)">a</a>`,
    `<img ${attr}="javascript:alert(1)">`,
    `<p><svg><image ${attr}="javascript:alert(1)"></image></svg></p>`,
  ]),
  ...SCRIPT_URLS.flatMap((u) => [`<a href="${u}">a</a>`, `<img src="${u}">`, `<a title="t" href = ' ${u} '>q</a>`]),
];

function parse(html: string): HTMLElement {
  const host = document.createElement('div');
  host.innerHTML = html;
  return host;
}

function assertInert(host: HTMLElement) {
  for (const el of Array.from(host.querySelectorAll('*'))) {
    expect(['SCRIPT', 'STYLE', 'IFRAME', 'OBJECT', 'EMBED', 'FORM', 'INPUT', 'BUTTON', 'VIDEO', 'AUDIO', 'SOURCE', 'SVG', 'MATH', 'BASE', 'META', 'LINK', 'TEMPLATE', 'NOSCRIPT']).not.toContain(el.tagName.toUpperCase());
    for (const attr of Array.from(el.attributes)) {
      expect(['href', 'title', 'target', 'rel', 'src', 'alt'], `${el.tagName} ${attr.name}`).toContain(attr.name);
      if (attr.name === 'href' || attr.name === 'src') {
        const value = attr.value;
        const ok = /^(https?:\/\/[^/\\]|mailto:|data:image\/(png|jpe?g|webp|gif);base64,)/i.test(value) || (!/^[a-z][a-z0-9+.-]*:/i.test(value) && !/^[\\/]/.test(value));
        expect(ok, `${attr.name}=${JSON.stringify(value)}`).toBe(true);
      }
    }
    if (el.tagName === 'A') {
      expect(el.getAttribute('target')).toBe('_blank');
      expect(el.getAttribute('rel')).toBe('noopener noreferrer');
    }
  }
}

describe('sanitizeNoteHtml', () => {
  it.each(HTML_CORPUS.map((html, i) => [i, html]))('case %i leaves nothing that runs', (_i, html) => {
    const clean = sanitizeNoteHtml(html);
    assertInert(parse(clean));
    expect(clean).not.toMatch(/on\w+\s*=|javascript:|vbscript:|<script|<style|url\(/i);
  });

  it('keeps plain rich text and safe addresses', () => {
    const clean = sanitizeNoteHtml('<h2>T</h2><p><strong>b</strong> <a href="https://ok.test/x">l</a> <a href="mailto:a@b.test">m</a></p><ul><li>i</li></ul><img src="https://cdn.test/a.png" alt="a">');
    const host = parse(clean);
    expect(host.querySelector('a')?.getAttribute('href')).toBe('https://ok.test/x');
    expect(host.querySelectorAll('a')[1].getAttribute('href')).toBe('mailto:a@b.test');
    expect(host.querySelector('img')?.getAttribute('src')).toBe('https://cdn.test/a.png');
    expect(host.querySelector('strong')?.textContent).toBe('b');
  });

  it('drops a rooted image path and keeps a relative one', () => {
    const host = parse(sanitizeNoteHtml('<p><img src="/notion-html/a.png"><img src="images/b.png"></p>'));
    const [rooted, relative] = Array.from(host.querySelectorAll('img'));
    expect(rooted.hasAttribute('src')).toBe(false);
    expect(relative.getAttribute('src')).toBe('images/b.png');
  });

  it('cuts markup nested past the bound, with a notice', () => {
    const clean = sanitizeNoteHtml('<p>' + '<b>'.repeat(5000) + 'deep');
    expect(clean).toContain('Content past this point was left out');
    expect(clean.split('<b>').length - 1).toBeLessThan(70);
  });
});

describe('NoteRenderer against hostile blocks', () => {
  let bridge: FakeBridge;
  let opened: unknown[];

  beforeEach(() => {
    bridge = installFakeBridge();
    opened = [];
    vi.spyOn(window, 'open').mockImplementation((...args) => {
      opened.push(args);
      return null;
    });
  });
  afterEach(() => {
    cleanup();
    bridge.remove();
    vi.restoreAllMocks();
  });

  const rawUrls = ['javascript:alert(1)', 'java\tscript:alert(1)', '\u0000javascript:alert(1)', 'jav\u0000ascript:alert(1)', ' javascript:alert(1)', 'data:text/html,<script>1</script>', '//evil.test', '\\\\evil.test', '/\\evil.test', 'vbscript:x'];

  it('renders hostile link and image addresses as text and nothing, and clicks reach only shell:open for web addresses', () => {
    const blocks: NoteBlock[] = [
      ...rawUrls.map((href): NoteBlock => ({ type: 'link', href, text: 'bad ' + href })),
      ...rawUrls.map((src): NoteBlock => ({ type: 'image', src, caption: 'img' })),
      { type: 'link', href: 'https://ok.test/page', text: 'good' },
      { type: 'paragraph', text: '<img src=x onerror=alert(1)>' },
      { type: 'callout', tone: 'red', icon: '<script>', text: '<b>x</b>' },
    ];
    const { container } = render(<NoteRenderer story={{ title: 'T', blocks }} lang="zh" />);
    const links = Array.from(container.querySelectorAll('a'));
    expect(links.map((a) => a.getAttribute('href'))).toEqual(['https://ok.test/page']);
    expect(container.querySelectorAll('img')).toHaveLength(0);
    expect(container.querySelector('script')).toBeNull();
    expect(container.textContent).toContain('<img src=x onerror=alert(1)>');
    for (const a of links) {
      const event = new MouseEvent('click', { bubbles: true, cancelable: true });
      a.dispatchEvent(event);
      expect(event.defaultPrevented).toBe(true);
    }
    expect(bridge.sent).toEqual([{ type: 'shell', op: 'shell:open', args: { path: 'https://ok.test/page' } }]);
    expect(opened).toEqual([]);
  });

  it('a link forced into the rendered note by other means is checked again on click', () => {
    const { container } = render(<NoteRenderer story={{ title: 'T', blocks: [{ type: 'paragraph', text: 'p' }] }} lang="en" />);
    const rogue = document.createElement('a');
    rogue.setAttribute('href', 'java\tscript:alert(1)');
    container.querySelector('p')!.appendChild(rogue);
    fireEvent.click(rogue);
    expect(bridge.sent).toEqual([]);
  });

  it('cuts very deep and very long bodies with a notice instead of freezing', () => {
    let deep: NoteBlock = { type: 'paragraph', text: 'core' };
    for (let i = 0; i < 5000; i++) deep = { type: 'columns', columns: [[deep]] };
    const many: NoteBlock[] = Array.from({ length: NOTE_LIMITS.blocks + 50 }, (_, i) => ({ type: 'paragraph', text: String(i) }));
    for (const blocks of [[deep], many]) {
      const { container, unmount } = render(<NoteRenderer story={{ title: 'T', blocks }} lang="zh" />);
      expect(container.textContent).toContain('Content past this point was left out');
      unmount();
    }
  });

  it('shows the English body for an English interface when there is one', () => {
    const story = { title: 'T', blocks: [{ type: 'paragraph', text: '中文' } as NoteBlock], blocksEn: [{ type: 'paragraph', text: 'English' } as NoteBlock] };
    expect(render(<NoteRenderer story={story} lang="en" />).container.textContent).toBe('English');
    cleanup();
    expect(render(<NoteRenderer story={story} lang="zh" />).container.textContent).toBe('中文');
    cleanup();
    expect(render(<NoteRenderer story={{ ...story, blocksEn: undefined }} lang="en" />).container.textContent).toBe('中文');
  });
});
