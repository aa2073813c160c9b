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
  /** Items of a list, rows of a table, cells of a row, columns of a block. */
  items: 500,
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

const text = (v: unknown, budget: { cut: boolean }): string => {
  if (typeof v !== 'string') return typeof v === 'number' ? String(v) : '';
  if (v.length <= NOTE_LIMITS.text) return v;
  budget.cut = true;
  return v.slice(0, NOTE_LIMITS.text) + '…';
};

function list<T>(v: unknown, budget: { cut: boolean }, each: (x: unknown) => T): T[] {
  if (!Array.isArray(v)) return [];
  if (v.length > NOTE_LIMITS.items) budget.cut = true;
  return v.slice(0, NOTE_LIMITS.items).map(each);
}

interface Budget {
  cut: boolean;
  left: number;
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
    case 'table':
      return {
        type: 'table',
        headers: list(b.headers, budget, (h) => text(h, budget)),
        rows: list(b.rows, budget, (r) => list(r, budget, (c) => text(c, budget))),
      };
    case 'columns': {
      if (depth >= NOTE_LIMITS.depth) {
        budget.cut = true;
        return null;
      }
      const columns = list(b.columns, budget, (c) => (Array.isArray(c) ? boundList(c, depth + 1, budget) : []));
      return { type: 'columns', columns };
    }
    case 'list':
      return { type: 'list', ordered: b.ordered === true, items: list(b.items, budget, (i) => text(i, budget)) };
    case 'divider':
      return { type: 'divider' };
    default:
      // Paragraphs and types this version does not know read as text.
      return { type: 'paragraph', text: text(b.text, budget) };
  }
}

/**
 * The blocks of a body within the bounds: only object entries with a text
 * type, fields coerced to their kinds, anything past a bound left out and a
 * notice added at the end. Gives null for a value that is not a list.
 */
export function boundNoteBlocks(value: unknown): { blocks: NoteBlock[]; cut: boolean } | null {
  if (!Array.isArray(value)) return null;
  const budget: Budget = { cut: false, left: NOTE_LIMITS.blocks };
  const blocks = boundList(value, 0, budget);
  if (budget.cut && !(blocks.length && isCutNotice(blocks[blocks.length - 1]))) blocks.push(cutNotice());
  return { blocks, cut: budget.cut };
}
