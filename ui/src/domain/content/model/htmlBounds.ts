// Bounds on rich text (HTML) before an editor or reader builds anything from
// it: a plugin paragraph from the server, a value handed to the rich-text
// field, a paste, a page export. The markup is parsed inert (no scripts, no
// loads) and the tree the parser built is measured: end tags the parser
// ignores do not lower the depth, so the bound holds for what a reader would
// walk. Past a bound the tree is cut there and ends with a notice.
import { CUT_NOTICE_TEXT } from './noteBlocks';

export const HTML_LIMITS = {
  /** Characters of markup (and of pasted plain text). */
  length: 100_000,
  /** Elements inside one another. */
  depth: 64,
  /** Elements in all (and lines of pasted plain text). */
  elements: 4_000,
  /** Rows of one table. */
  rows: 300,
  /** Cells of one table. */
  cells: 2000,
};

export const CUT_NOTICE_HTML = `<p>${CUT_NOTICE_TEXT}</p>`;

const START_TAG = /<[a-zA-Z]/g;

/**
 * Where the start tag past the element bound begins, or the text's length:
 * each element the parser builds beyond its implied ones comes from a start
 * tag, so markup past that point cannot be kept. Cutting it before parsing
 * keeps the parser's own work bounded.
 */
function startTagBound(text: string): number {
  START_TAG.lastIndex = 0;
  for (let n = 0, m = START_TAG.exec(text); m; m = START_TAG.exec(text)) {
    n += 1;
    if (n > HTML_LIMITS.elements) return m.index;
  }
  return text.length;
}

/** Rows and cells seen in one open table, and how deep the table sits. */
interface TableCount {
  depth: number;
  rows: number;
  cells: number;
}

function countTable(tables: TableCount[], el: Element, depth: number): boolean {
  while (tables.length && tables[tables.length - 1].depth >= depth) tables.pop();
  const table = tables[tables.length - 1];
  const name = el.localName;
  if (name === 'table') tables.push({ depth, rows: 0, cells: 0 });
  else if (name === 'tr' && table) table.rows += 1;
  else if ((name === 'td' || name === 'th') && table) table.cells += 1;
  return !!table && (table.rows > HTML_LIMITS.rows || table.cells > HTML_LIMITS.cells);
}

/** The first element (in document order) past a bound, or null. Walks without recursion: the tree may be deep. */
function firstOverBound(root: Element): Element | null {
  let elements = 0;
  const tables: TableCount[] = [];
  let el = root.firstElementChild;
  let depth = 1;
  while (el) {
    elements += 1;
    if (depth > HTML_LIMITS.depth || elements > HTML_LIMITS.elements || countTable(tables, el, depth)) return el;
    if (el.firstElementChild) {
      el = el.firstElementChild;
      depth += 1;
      continue;
    }
    while (el && el !== root && !el.nextElementSibling) {
      el = el.parentElement;
      depth -= 1;
    }
    el = el && el !== root ? el.nextElementSibling : null;
  }
  return null;
}

/** Removes `node` with its subtree, leaves first: removing a deep subtree at once recurses in some DOM implementations. */
function removeDeep(node: Node) {
  let at = node;
  for (;;) {
    while (at.lastChild) at = at.lastChild;
    if (at === node) break;
    const parent = at.parentNode!;
    parent.removeChild(at);
    at = parent;
  }
  node.parentNode?.removeChild(node);
}

/** Removes `el` and everything after it in document order, up to `root`. */
function cutFrom(el: Element, root: Element) {
  let node: Node = el;
  while (node !== root) {
    while (node.nextSibling) removeDeep(node.nextSibling);
    const parent = node.parentNode!;
    if (node === el) removeDeep(el);
    node = parent;
  }
}

/**
 * The markup parsed and cut to the bounds, as the body of an inert document;
 * `cut` when something was left out (no notice is added: the caller's reader
 * adds its own).
 */
export function boundHtmlTree(html: string): { body: HTMLElement; cut: boolean } {
  let text = html.length > HTML_LIMITS.length ? html.slice(0, HTML_LIMITS.length) : html;
  text = text.slice(0, startTagBound(text));
  const body = new DOMParser().parseFromString(text, 'text/html').body;
  const over = firstOverBound(body);
  if (over) cutFrom(over, body);
  return { body, cut: Boolean(over) || text.length < html.length };
}

/** The markup within the bounds; `cut` when something was left out (the notice ends the text then). */
export function boundHtml(html: string): { html: string; cut: boolean } {
  const { body, cut } = boundHtmlTree(html);
  return cut ? { html: body.innerHTML + CUT_NOTICE_HTML, cut } : { html, cut };
}

/** Pasted plain text within the bounds: its characters and its lines (each becomes a paragraph). */
export function boundPlainText(text: string): { text: string; cut: boolean } {
  let end = Math.min(text.length, HTML_LIMITS.length);
  let lines = 0;
  for (let at = text.indexOf('\n'); at >= 0 && at < end; at = text.indexOf('\n', at + 1)) {
    lines += 1;
    if (lines >= HTML_LIMITS.elements) end = at;
  }
  return end < text.length ? { text: `${text.slice(0, end)}\n\n${CUT_NOTICE_TEXT}`, cut: true } : { text, cut: false };
}
