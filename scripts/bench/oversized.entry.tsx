// Oversized content through the page's own views: each case takes its data
// the way the page gets it (a server record read by the page's reader, a
// value handed to an editor, a paste into an editor, an export pasted into
// the import dialog) and draws it, in the language the run sets. Controls are
// found by role and by the page's own labels in that language. Bundled into
// the built page by oversized.mjs.
import { createElement as h, type ReactElement } from 'react';
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import { normalizeCatalogPlugin } from '@/domain/catalog';
import { postFromEntry, type ContentEntry, type HubPost } from '@/domain/content';
import { RichTextField } from '@/features/admin/blocks/RichTextField';
import { NoteEditor } from '@/features/admin/editor/NoteEditor';
import { readImportResult } from '@/features/admin/editor/notionImport';
import { ArchiveView } from '@/features/hub/components/ArchiveView';
import { ArticleView } from '@/features/hub/components/ArticleView';
import { StoryCard } from '@/features/hub/components/StoryCard';
import { ContentBlocks } from '@/features/plugin-detail/components/ContentBlocks';
import { applyLang, getLang, t, type Lang } from '@/shared/i18n';

const MB5 = 5 * 1024 * 1024;
const words = (size: number) => 'colour grade '.repeat(Math.ceil(size / 13)).slice(0, size);
const nested = (open: string, close: string, levels: number, inner: string) => open.repeat(levels) + inner + close.repeat(levels);
const nestedColumns = (levels: number): unknown => {
  let block: unknown = { type: 'paragraph', text: 'deep' };
  for (let i = 0; i < levels; i++) block = { type: 'columns', columns: [[block]] };
  return block;
};

const entry = (changes: Partial<ContentEntry>): ContentEntry => ({
  slug: 'big',
  title: 'A post',
  summary: 'A summary',
  type: 'news',
  isPublished: true,
  blocks: [{ type: 'paragraph', text: 'Body' }],
  ...changes,
});
const post = (changes: Partial<ContentEntry>): HubPost => postFromEntry(entry(changes), 0);
const plugin = (contentBlocks: unknown[]) => normalizeCatalogPlugin({ slug: 'big', name: 'Big', contentBlocks });
const paragraphBlock = (html: string, i = 0) => ({ id: `p${i}`, type: 'paragraph', data: { html } });
const noop = () => {};

const article = (story: HubPost) => h(ArticleView, { story, onBack: noop, onMarket: noop, onSelectStory: noop });
const archive = (story: HubPost) => h(ArchiveView, { stories: [story, post({ slug: 'other' })], activeStory: story, onClose: noop, onSetActiveStory: noop });
const card = (story: HubPost) => h('div', { style: { width: '320px' } }, h(StoryCard, { story, onSelect: noop }));
const details = (blocks: unknown[]) => h(ContentBlocks, { blocks: plugin(blocks).contentBlocks, language: getLang() === 'zh' ? 'CN' : 'EN' });
const noteEditor = (blocks: unknown) => h(NoteEditor, { initialBlocks: blocks as never, placeholder: '', onChange: noop });

type Step = (root: HTMLElement) => void;
/** What a case draws, then what a user does in it. */
type Case = { view: () => ReactElement; steps?: Step[] };

function typeInto(field: HTMLTextAreaElement | HTMLInputElement, value: string) {
  const proto = field instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
  Object.getOwnPropertyDescriptor(proto, 'value')!.set!.call(field, value);
  field.dispatchEvent(new Event('input', { bubbles: true }));
}

/**
 * What the clipboard holds, made with the case's data. Handing it the text
 * copies it out of the lazily joined string the case built, which costs far
 * more than the page's own work: a real clipboard's text comes whole.
 */
function clipboardWith(text: string): DataTransfer {
  const data = new DataTransfer();
  data.setData('text/plain', text);
  return data;
}

/** A paste as the browser delivers it; where the page lets it through, the text lands in the field. */
function pasteInto(field: HTMLTextAreaElement | HTMLInputElement, data: DataTransfer) {
  const event = new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true });
  if (field.dispatchEvent(event)) typeInto(field, data.getData('text/plain'));
}

/** The visible button whose accessible name (its text, label or title) is `name`. */
function button(name: string): HTMLButtonElement {
  const nameOf = (b: HTMLButtonElement) => b.getAttribute('aria-label') || b.title || b.textContent?.trim();
  const found = Array.from(document.querySelectorAll('button')).find((b) => nameOf(b) === name);
  if (!found) throw new Error(`no button named "${name}"`);
  return found;
}

/** The note editor with the page export pasted into its "Import Notion HTML" dialog and imported. */
function notionHtmlImport(html: string): Case {
  const clipboard = clipboardWith(html);
  return {
    view: () => noteEditor([]),
    steps: [
      () => button(t('noteEditor.fromNotionHtml')).click(),
      () => pasteInto(document.querySelector<HTMLTextAreaElement>('[role="dialog"] textarea')!, clipboard),
      () => button(t('notionImport.import')).click(),
    ],
  };
}

/** What a copy from a web page puts on the clipboard: the markup, and its text. */
function htmlClipboard(html: string): DataTransfer {
  const data = new DataTransfer();
  data.setData('text/html', html);
  data.setData('text/plain', 'copied');
  return data;
}

/** A paste into the editor on screen, as the browser delivers it. */
function pasteIntoEditor(data: DataTransfer): Step {
  return (root) => {
    const editor = root.querySelector<HTMLElement>('[contenteditable="true"]');
    if (!editor) throw new Error('no editable editor');
    editor.focus();
    editor.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  };
}

const fiveMbPage = () => `<html><body><div class="page-body">${'<p>'.concat(words(200), '</p>').repeat(Math.ceil(MB5 / 207))}</div></body></html>`;
const columnsPage = () => `<html><body><div class="page-body">${nested('<div class="column-list"><div class="column">', '</div></div>', 10000, '<p>deep</p>')}</div></body></html>`;
const table = (rows: number, cells: number) => ({ type: 'table', headers: Array.from({ length: cells }, (_, i) => `H${i}`), rows: Array.from({ length: rows }, (_, r) => Array.from({ length: cells }, (_, c) => `${r}:${c}`)) });
const bigBody = () => Array.from({ length: 4000 }, () => ({ type: 'paragraph', text: words(MB5 / 4000) }));
const endTagNesting = (levels: number) => '<ul></i><li></i>'.repeat(levels) + 'deep';
const nestedTables = (levels: number) => nested('<table><tr><td>', '</td></tr></table>', levels, 'deep');
const links = (n: number) => Array.from({ length: n }, (_, i) => `<a href="https://example.com/${i}">link ${i}</a> `).join('');
// Right-to-left text with embedding marks, as a bidi paragraph has.
const bidiParagraph = () => `<p>${'\u202bשלום עולם \u202c colour grade '.repeat(Math.ceil(MB5 / 28)).slice(0, MB5)}</p>`;
const plainLines = () => 'A line of plain text in the clipboard.\n'.repeat(Math.ceil(MB5 / 38));

/** What each editor is handed on the clipboard, by name. */
const PASTES: Record<string, () => DataTransfer> = {
  '5 MB page': () => htmlClipboard(fiveMbPage()),
  '100,000 links': () => htmlClipboard(`<p>${links(100000)}</p>`),
  '10,000-level list nesting with end tags the parser ignores': () => htmlClipboard(endTagNesting(10000)),
  '10,000-level nested tables': () => htmlClipboard(nestedTables(10000)),
  '5 MB bidi paragraph': () => htmlClipboard(bidiParagraph()),
  '5 MB plain text': () => clipboardWith(plainLines()),
};
const EDITORS: Record<string, () => ReactElement> = {
  'note editor': () => noteEditor([]),
  'paragraph field': () => h(RichTextField, { value: '', onChange: noop }),
};
const pasteCases = Object.fromEntries(
  Object.entries(EDITORS).flatMap(([editor, view]) =>
    Object.entries(PASTES).map(([what, clipboard]) => [`${editor}: paste of ${what}`, (): Case => ({ view, steps: [pasteIntoEditor(clipboard())] })]),
  ),
);

const htmlTable = (rows: number, cells: number) => `<table>${`<tr>${'<td>cell</td>'.repeat(cells)}</tr>`.repeat(rows)}</table>`;

// Each case makes its raw data first (not measured), then gives the view that
// reads and draws it (measured).
export const CASES: Record<string, () => Case> = {
  'notion html import: 5 MB page': () => notionHtmlImport(fiveMbPage()),
  'notion html import: 10,000-level nested column lists': () => notionHtmlImport(columnsPage()),
  'notion html import: 10,000-level list nesting with end tags the parser ignores': () => notionHtmlImport(`<div class="page-body">${endTagNesting(10000)}</div>`),
  'notion page import: 10,000-level nested columns taken into the editor': () => {
    const reply = { blocks: [nestedColumns(10000)] };
    return { view: () => noteEditor(readImportResult(reply).blocks) };
  },
  'article: 5 MB title': () => {
    const title = words(MB5);
    return { view: () => article(post({ title })) };
  },
  'archive: 5 MB title': () => {
    const title = words(MB5);
    return { view: () => archive(post({ title })) };
  },
  'card: 5 MB title': () => {
    const title = words(MB5);
    return { view: () => card(post({ title })) };
  },
  'article: 5 MB summary': () => {
    const summary = words(MB5);
    return { view: () => article(post({ summary })) };
  },
  'card: 5 MB summary': () => {
    const summary = words(MB5);
    return { view: () => card(post({ summary })) };
  },
  'article: 2,000 x 50 table': () => {
    const blocks = [table(2000, 50)];
    return { view: () => article(post({ blocks })) };
  },
  'article: 5 MB body in 4,000 blocks': () => {
    const blocks = bigBody();
    return { view: () => article(post({ blocks })) };
  },
  'plugin: 5 MB paragraph text': () => {
    const blocks = [paragraphBlock(`<p>${words(MB5)}</p>`)];
    return { view: () => details(blocks) };
  },
  'plugin: 5 MB heading': () => {
    const blocks = [{ id: 'h', type: 'heading', data: { text: { CN: words(MB5), EN: words(MB5) } } }];
    return { view: () => details(blocks) };
  },
  'plugin: 100,000 paragraphs': () => {
    const blocks = Array.from({ length: 100000 }, (_, i) => paragraphBlock('<p>A paragraph of the detail page.</p>', i));
    return { view: () => details(blocks) };
  },
  'plugin: 1,000 x 100 table': () => {
    const blocks = [paragraphBlock(htmlTable(1000, 100))];
    return { view: () => details(blocks) };
  },
  'plugin: 50,000 FAQ items': () => {
    const blocks = [{ id: 'f', type: 'faq', data: { items: Array.from({ length: 50000 }, (_, i) => ({ q: `Question ${i}?`, a: 'An answer.' })) } }];
    return { view: () => details(blocks) };
  },
  'plugin: 5 MB embed address': () => {
    const blocks = [{ id: 'v', type: 'video', data: { embedUrl: `https://player.bilibili.com/player.html?bvid=${'a'.repeat(MB5)}` } }];
    return { view: () => details(blocks) };
  },
  'rich-text field: 10,000-level list nesting': () => {
    const value = nested('<ul><li>', '</li></ul>', 10000, 'deep');
    return { view: () => h(RichTextField, { value, onChange: noop }) };
  },
  'rich-text field: 10,000-level list nesting with end tags the parser ignores': () => {
    const value = endTagNesting(10000);
    return { view: () => h(RichTextField, { value, onChange: noop }) };
  },
  'rich-text field: 5 MB paragraph': () => {
    const value = `<p>${words(MB5)}</p>`;
    return { view: () => h(RichTextField, { value, onChange: noop }) };
  },
  'note editor: 5 MB body in 4,000 blocks': () => {
    const blocks = bigBody();
    return { view: () => noteEditor(post({ blocks }).blocks) };
  },
  'note editor: 10,000-level nested columns': () => {
    const blocks = [nestedColumns(10000)];
    return { view: () => noteEditor(blocks) };
  },
  ...pasteCases,
};

const frames = () => new Promise<void>((ok) => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(ok, 0))));

const longTasks: { start: number; duration: number }[] = [];
new PerformanceObserver((list) => {
  for (const e of list.getEntries()) longTasks.push({ start: e.startTime, duration: e.duration });
}).observe({ type: 'longtask', buffered: true });

let prepared: Case | null = null;

/** Makes a case's raw data in the given language, in a task of its own. */
export function prepare(name: string, lang: Lang): void {
  applyLang(lang);
  prepared = CASES[name]();
}

/**
 * Draws the prepared case in a fresh root and plays its steps; answers the
 * longest stretch (ms) the page could not answer meanwhile, or the error.
 */
export async function run(): Promise<{ longest: number; error?: string }> {
  const made = prepared!;
  prepared = null;
  const host = document.createElement('div');
  document.body.append(host);
  const root = createRoot(host);
  const since = performance.now();
  let error: string | undefined;
  try {
    flushSync(() => root.render(made.view()));
    await frames();
    for (const step of made.steps ?? []) {
      const t0 = performance.now();
      flushSync(() => void step(host));
      const t1 = performance.now();
      await frames();
      console.log('step', (t1 - t0).toFixed(0), (performance.now() - t1).toFixed(0));
    }
    // A long body goes into an editor a part at a time: wait for the last part.
    while (host.querySelector('.ProseMirror[contenteditable="false"]')) await frames();
  } catch (e) {
    error = String(e instanceof Error ? e.stack ?? e.message : e);
  }
  root.unmount();
  host.remove();
  await frames();
  await new Promise((ok) => setTimeout(ok, 100));
  const longest = Math.max(0, ...longTasks.filter((t) => t.start >= since).map((t) => t.duration));
  longTasks.length = 0;
  return { longest, error };
}

export const names = () => Object.keys(CASES);
