// An exported documentation page (HTML) as note blocks. Only the page body is
// read; structure the blocks cannot hold is flattened into its children.
import type { CalloutTone, NoteBlock } from '../model/hubPost';
import { boundHtmlTree } from '../model/htmlBounds';
import { cutNotice, NOTE_LIMITS } from '../model/noteBlocks';

const CALLOUT_TONES: readonly [string, CalloutTone][] = [
  ['blue_background', 'blue'],
  ['yellow_background', 'yellow'],
  ['teal_background', 'teal'],
  ['purple_background', 'purple'],
  ['green_background', 'green'],
  ['orange_background', 'orange'],
  ['red_background', 'red'],
];

// Pages nest wrappers a few levels deep; past this a page is hostile or broken.
const MAX_DEPTH = 48;

const fold = (text: string | null | undefined) => (text ?? '').replace(/\s+/g, ' ').trim();

function childElements(el: Element): Element[] {
  return Array.from(el.children);
}

/** The image file's name inside the page's asset folder, or '' when it could leave that folder. */
function assetName(src: string): string {
  const path = src.split(/[?#]/, 1)[0];
  const segment = path.slice(path.lastIndexOf('/') + 1);
  let name: string;
  try {
    name = decodeURIComponent(segment);
  } catch {
    return '';
  }
  if (!name || name === '.' || name === '..' || /[/\\]/.test(name) || name.includes('\0')) return '';
  return name;
}

function imageSource(src: string, basePath: string): string {
  if (/^https?:\/\//i.test(src.trim())) return src.trim();
  const name = assetName(src.trim());
  return name ? `${basePath}/${name}` : '';
}

interface Walk {
  basePath: string;
  left: number;
  cut: boolean;
}

function convertChildren(parent: Element, walk: Walk, depth: number): NoteBlock[] {
  const out: NoteBlock[] = [];
  for (const child of childElements(parent)) {
    if (walk.left <= 0) {
      walk.cut = true;
      break;
    }
    for (const block of convert(child, walk, depth)) {
      // Exports write each list item as a list of its own; join neighbours.
      const last = out[out.length - 1];
      if (block.type === 'list' && last?.type === 'list' && last.ordered === block.ordered) last.items.push(...block.items);
      else out.push(block);
    }
  }
  return out;
}

function columnsOf(list: Element): Element[] {
  const columns: Element[] = [];
  for (const child of childElements(list)) {
    if (child.classList.contains('column')) columns.push(child);
    else if (child.tagName === 'DIV') columns.push(...childElements(child).filter((c) => c.classList.contains('column')));
  }
  return columns;
}

function tableBlock(table: Element): NoteBlock[] {
  const allRows = Array.from(table.querySelectorAll('tr')).filter((tr) => tr.closest('table') === table);
  const first = allRows[0];
  // Header cells live in a thead, or in a first row made only of th cells.
  const headerRow =
    allRows.find((tr) => tr.parentElement?.tagName === 'THEAD') ??
    (first && first.querySelector('th') && !first.querySelector('td') ? first : undefined);
  const headers = headerRow ? Array.from(headerRow.children).map((c) => fold(c.textContent)) : [];
  const rows = allRows
    .filter((tr) => tr !== headerRow && tr.parentElement?.tagName !== 'THEAD')
    .map((tr) => Array.from(tr.children).map((c) => fold(c.textContent)))
    .filter((cells) => cells.some((c) => c !== ''))
    .slice(0, NOTE_LIMITS.items);
  return rows.length ? [{ type: 'table', headers, rows }] : [];
}

function convert(el: Element, walk: Walk, depth: number): NoteBlock[] {
  if (depth > MAX_DEPTH) {
    walk.cut = true;
    return [];
  }
  walk.left -= 1;
  const tag = el.tagName;
  if (el.classList.contains('column-list')) {
    const columns = columnsOf(el)
      .map((c) => convertChildren(c, walk, depth + 1))
      .filter((blocks) => blocks.length > 0);
    return columns.length ? [{ type: 'columns', columns }] : [];
  }
  if (tag === 'FIGURE' && el.classList.contains('callout')) {
    const tone = CALLOUT_TONES.find(([cls]) => el.classList.contains(cls) || !!el.querySelector('.' + cls))?.[1] ?? 'default';
    const icon = fold(el.querySelector('.icon')?.textContent) || '•';
    const text = Array.from(el.querySelectorAll('p, li'))
      .map((p) => fold(p.textContent))
      .filter(Boolean)
      .join(' ');
    return text ? [{ type: 'callout', tone, icon, text }] : [];
  }
  if (tag === 'FIGURE' && el.querySelector('img')) {
    const src = imageSource(el.querySelector('img')?.getAttribute('src') ?? '', walk.basePath);
    if (!src) return [];
    const caption = fold(el.querySelector('figcaption')?.textContent);
    return [caption ? { type: 'image', src, caption } : { type: 'image', src }];
  }
  if (tag === 'TABLE') return tableBlock(el);
  const text = () => fold(el.textContent);
  switch (tag) {
    case 'H1':
    case 'H2':
    case 'H3': {
      const t = text();
      return t ? [{ type: 'heading', level: Number(tag[1]) as 1 | 2 | 3, text: t }] : [];
    }
    case 'P': {
      const t = text();
      return t ? [{ type: 'paragraph', text: t }] : [];
    }
    case 'UL':
    case 'OL': {
      const items = childElements(el)
        .filter((c) => c.tagName === 'LI')
        .map((li) => fold(li.textContent))
        .filter(Boolean)
        .slice(0, NOTE_LIMITS.items);
      return items.length ? [{ type: 'list', ordered: tag === 'OL', items }] : [];
    }
    case 'HR':
      return [{ type: 'divider' }];
    case 'SCRIPT':
    case 'STYLE':
    case 'TEMPLATE':
      return [];
    default:
      return convertChildren(el, walk, depth + 1);
  }
}

/** The page's note blocks, read within the rich-text bounds; none when the page cannot be parsed. */
export function notionHtmlParser(html: string, basePath: string): NoteBlock[] {
  if (typeof DOMParser === 'undefined') return [];
  let page: ReturnType<typeof boundHtmlTree>;
  try {
    page = boundHtmlTree(html);
  } catch {
    return [];
  }
  const root = page.body.querySelector('.page-body') ?? page.body;
  const walk: Walk = { basePath: basePath.replace(/\/+$/, ''), left: NOTE_LIMITS.blocks, cut: page.cut };
  const blocks = convertChildren(root, walk, 0);
  if (walk.cut) blocks.push(cutNotice());
  return blocks;
}
