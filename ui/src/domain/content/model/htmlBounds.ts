// Bounds on rich text (HTML) before anything parses it: a plugin paragraph
// from the server, a value handed to the rich-text field, a page export pasted
// into the note editor. One scan of the tags finds where the markup first
// grows past a bound; the text is cut there and ends with a notice, and the
// parser closes whatever the cut left open.
import { CUT_NOTICE_TEXT } from './noteBlocks';

export const HTML_LIMITS = {
  /** Characters of markup. */
  length: 100_000,
  /** Open elements inside one another. */
  depth: 64,
  /** Elements in all. */
  elements: 4_000,
  /** Rows of one table. */
  rows: 300,
  /** Cells of one table. */
  cells: 2000,
};

export const CUT_NOTICE_HTML = `<p>${CUT_NOTICE_TEXT}</p>`;

const VOID = new Set(['area', 'base', 'br', 'col', 'embed', 'hr', 'img', 'input', 'link', 'meta', 'source', 'track', 'wbr']);
const TAG = /<(\/?)([a-zA-Z][^\s/>]*)[^>]*?(\/?)>/g;

/** Where the markup first grows past a bound (by its tags), or -1. */
function overBoundAt(html: string): number {
  let depth = 0;
  let elements = 0;
  // Rows and cells seen in each open table, innermost last.
  const tables: { rows: number; cells: number }[] = [];
  TAG.lastIndex = 0;
  for (let m = TAG.exec(html); m; m = TAG.exec(html)) {
    const name = m[2].toLowerCase();
    if (m[1]) {
      depth = Math.max(0, depth - 1);
      if (name === 'table') tables.pop();
      continue;
    }
    elements += 1;
    if (!m[3] && !VOID.has(name)) depth += 1;
    const table = tables.at(-1);
    if (name === 'table') tables.push({ rows: 0, cells: 0 });
    else if (name === 'tr' && table) table.rows += 1;
    else if ((name === 'td' || name === 'th') && table) table.cells += 1;
    if (depth > HTML_LIMITS.depth || elements > HTML_LIMITS.elements) return m.index;
    if (table && (table.rows > HTML_LIMITS.rows || table.cells > HTML_LIMITS.cells)) return m.index;
  }
  return -1;
}

/** The markup within the bounds; `cut` when something was left out (the notice ends the text then). */
export function boundHtml(html: string): { html: string; cut: boolean } {
  let text = html.length > HTML_LIMITS.length ? html.slice(0, HTML_LIMITS.length) : html;
  const over = overBoundAt(text);
  if (over >= 0) text = text.slice(0, over);
  return text.length < html.length ? { html: text + CUT_NOTICE_HTML, cut: true } : { html, cut: false };
}
