// Bounds on an article body. Bodies arrive from the server, from imported
// pages and from other windows through storage; a body nested or sized past
// what a reader could use is cut at the bound and ends with a notice, so that
// no conversion, store or render walks into a stack overflow or a frozen window.
import type { NoteBlock } from './hubPost';

export const NOTE_LIMITS = {
  /** Levels of "columns" inside "columns". */
  depth: 6,
  /** Blocks in one body, nested ones included. */
  blocks: 4000,
  /** Characters of one text; longer texts are cut. */
  text: 20000,
  /** Characters of all texts of one body. */
  bodyText: 400_000,
  /** Items of a list, rows of a table, cells of a row, columns of a block. */
  items: 500,
  /** Table cells and list items of one body. */
  cells: 2000,
};

export const CUT_NOTICE_TEXT = '内容过长或嵌套过深，其余部分已省略。 Content past this point was left out: too long or too deeply nested.';

export function cutNotice(): NoteBlock {
  return { type: 'callout', tone: 'orange', icon: '✂', text: CUT_NOTICE_TEXT };
}

export function isCutNotice(block: NoteBlock): boolean {
  return block.type === 'callout' && block.text === CUT_NOTICE_TEXT;
}

/** A note block as read from outside: an object with a text `type`. */
export function isBlockLike(value: unknown): value is { type: string } & Record<string, unknown> {
  return !!value && typeof value === 'object' && !Array.isArray(value) && typeof (value as { type?: unknown }).type === 'string';
}

interface Budget {
  cut: boolean;
  /** Blocks still to take. */
  left: number;
  /** Characters still to take. */
  chars: number;
  /** Cells and list items still to take. */
  cells: number;
}

function text(v: unknown, budget: Budget): string {
  if (typeof v !== 'string') return typeof v === 'number' ? String(v) : '';
  const room = Math.min(NOTE_LIMITS.text, budget.chars);
  if (v.length <= room) {
    budget.chars -= v.length;
    return v;
  }
  budget.cut = true;
  // Past the body's characters nothing more is taken.
  if (room === budget.chars) budget.left = 0;
  budget.chars -= room;
  return v.slice(0, room) + '…';
}

function list<T>(v: unknown, budget: Budget, each: (x: unknown) => T): T[] {
  if (!Array.isArray(v)) return [];
  if (v.length > NOTE_LIMITS.items) budget.cut = true;
  return v.slice(0, NOTE_LIMITS.items).map(each);
}

/** Table cells or list items: bounded by the list's own bound and by the body's cells. */
function cells(v: unknown, budget: Budget): string[] {
  if (!Array.isArray(v)) return [];
  const take = Math.min(v.length, NOTE_LIMITS.items, budget.cells);
  if (take < v.length) budget.cut = true;
  budget.cells -= take;
  return v.slice(0, take).map((c) => text(c, budget));
}

function boundList(values: readonly unknown[], depth: number, budget: Budget): NoteBlock[] {
  const out: NoteBlock[] = [];
  for (const value of values) {
    if (budget.left <= 0) {
      budget.cut = true;
      break;
    }
    if (!isBlockLike(value)) continue;
    budget.left -= 1;
    const block = boundBlock(value, depth, budget);
    if (block) out.push(block);
  }
  return out;
}

function boundBlock(b: { type: string } & Record<string, unknown>, depth: number, budget: Budget): NoteBlock | null {
  switch (b.type) {
    case 'heading': {
      const level = b.level === 1 || b.level === 2 || b.level === 3 ? b.level : 2;
      return { type: 'heading', level, text: text(b.text, budget) };
    }
    case 'callout':
      return { type: 'callout', tone: (typeof b.tone === 'string' ? b.tone : 'default') as never, icon: text(b.icon, budget), text: text(b.text, budget) };
    case 'link':
      return { type: 'link', href: text(b.href, budget), text: text(b.text, budget) };
    case 'image': {
      const image: NoteBlock = { type: 'image', src: text(b.src, budget) };
      if (typeof b.caption === 'string' && b.caption) image.caption = text(b.caption, budget);
      return image;
    }
    case 'table': {
      const headers = cells(b.headers, budget);
      const rows: string[][] = [];
      for (const row of list(b.rows, budget, (r) => r)) {
        if (budget.cells <= 0) {
          budget.cut = true;
          break;
        }
        rows.push(cells(row, budget));
      }
      return { type: 'table', headers, rows };
    }
    case 'columns': {
      if (depth >= NOTE_LIMITS.depth) {
        budget.cut = true;
        return null;
      }
      const columns = list(b.columns, budget, (c) => (Array.isArray(c) ? boundList(c, depth + 1, budget) : []));
      return { type: 'columns', columns };
    }
    case 'list':
      return { type: 'list', ordered: b.ordered === true, items: cells(b.items, budget) };
    case 'divider':
      return { type: 'divider' };
    case 'paragraph':
      return { type: 'paragraph', text: text(b.text, budget) };
    default:
      // A type this version does not know keeps its name (a newer body saved
      // here stays whole); the renderer reads it as text, the editor drops it.
      return { type: b.type, text: text(b.text, budget) } as unknown as NoteBlock;
  }
}

/**
 * The blocks of a body within the bounds: only object entries with a text
 * type, fields coerced to their kinds, anything past a bound left out and a
 * notice added at the end. Gives null for a value that is not a list.
 */
export function boundNoteBlocks(value: unknown): { blocks: NoteBlock[]; cut: boolean } | null {
  if (!Array.isArray(value)) return null;
  const budget: Budget = { cut: false, left: NOTE_LIMITS.blocks, chars: NOTE_LIMITS.bodyText, cells: NOTE_LIMITS.cells };
  const blocks = boundList(value, 0, budget);
  if (budget.cut && !(blocks.length && isCutNotice(blocks[blocks.length - 1]))) blocks.push(cutNotice());
  return { blocks, cut: budget.cut };
}
