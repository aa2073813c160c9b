// Note blocks <-> the note editor's document (ProseMirror JSON). Blocks hold
// plain text only: marks other than a paragraph-wide link, and node kinds the
// blocks cannot hold (quotes among them), are dropped on the way back.
// Blocks entering the editor pass the readers' address checks: a link the Hub
// would show as plain text is plain text here, a refused image is left out.
import type { JSONContent } from '@tiptap/core';
import { boundNoteBlocks, checkImageAddress, checkLinkAddress, type CalloutTone, type NoteBlock } from '@/domain/content';

const TONES: readonly CalloutTone[] = ['blue', 'yellow', 'teal', 'purple', 'green', 'orange', 'red', 'default'];

export function normaliseTone(value: unknown): CalloutTone {
  return TONES.includes(value as CalloutTone) ? (value as CalloutTone) : 'default';
}

const str = (v: unknown) => (typeof v === 'string' ? v : typeof v === 'number' ? String(v) : '');
const blank = (v: unknown) => str(v).trim() === '';

function paragraph(text: string, marks?: JSONContent['marks']): JSONContent {
  return text ? { type: 'paragraph', content: [{ type: 'text', text, ...(marks ? { marks } : {}) }] } : { type: 'paragraph' };
}

function cell(type: 'tableHeader' | 'tableCell', text: unknown): JSONContent {
  return { type, content: [paragraph(str(text))] };
}

function blockToNodes(block: unknown): JSONContent[] {
  if (!block || typeof block !== 'object') return [];
  const b = block as Record<string, unknown>;
  switch (b.type) {
    case 'heading': {
      if (blank(b.text)) return [];
      const level = b.level === 1 || b.level === 3 ? b.level : 2;
      return [{ type: 'heading', attrs: { level }, content: [{ type: 'text', text: str(b.text).trim() }] }];
    }
    case 'paragraph':
      return blank(b.text) ? [] : [paragraph(str(b.text).trim())];
    case 'callout':
      if (blank(b.text)) return [];
      return [{ type: 'callout', attrs: { tone: normaliseTone(b.tone), icon: str(b.icon).trim() || '•' }, content: [paragraph(str(b.text).trim())] }];
    case 'link':
      if (blank(b.text)) return [];
      if (!checkLinkAddress(b.href)) return [paragraph(str(b.text).trim())];
      return [paragraph(str(b.text).trim(), [{ type: 'link', attrs: { href: str(b.href) } }])];
    case 'image': {
      if (!checkImageAddress(b.src)) return [];
      const caption = str(b.caption);
      return [{ type: 'image', attrs: { src: str(b.src), alt: caption, caption: caption || null } }];
    }
    case 'table': {
      const headers = Array.isArray(b.headers) ? b.headers : [];
      const rows = Array.isArray(b.rows) ? b.rows : [];
      const content: JSONContent[] = [];
      if (headers.length) content.push({ type: 'tableRow', content: headers.map((h) => cell('tableHeader', h)) });
      for (const row of rows) if (Array.isArray(row) && row.length) content.push({ type: 'tableRow', content: row.map((c) => cell('tableCell', c)) });
      return content.length ? [{ type: 'table', content }] : [];
    }
    case 'columns': {
      const columns = (Array.isArray(b.columns) ? b.columns : [])
        .map((col) => (Array.isArray(col) ? col.flatMap(blockToNodes) : []))
        .filter((nodes) => nodes.length > 0)
        .map((nodes) => ({ type: 'column', content: nodes }));
      return columns.length ? [{ type: 'columns', content: columns }] : [];
    }
    case 'list': {
      const items = Array.isArray(b.items) ? b.items : [];
      if (!items.length) return [];
      return [{ type: b.ordered === true ? 'orderedList' : 'bulletList', content: items.map((i) => ({ type: 'listItem', content: [paragraph(str(i))] })) }];
    }
    case 'divider':
      return [{ type: 'horizontalRule' }];
    default:
      return [];
  }
}

/** The editor document for a body (within the body's bounds); a value that is not a list gives an empty document. */
export function blocksToDocument(blocks: unknown): JSONContent {
  return { type: 'doc', content: boundNoteBlocks(blocks)?.blocks.flatMap(blockToNodes) ?? [] };
}

/** All text of a node: text runs joined, block children set apart by a space, white space folded. */
export function nodeText(node: JSONContent): string {
  const parts: string[] = [];
  const walk = (n: JSONContent) => {
    if (n.type === 'text') parts.push(n.text ?? '');
    for (const child of n.content ?? []) {
      walk(child);
      if (child.type !== 'text') parts.push(' ');
    }
  };
  walk(node);
  return parts.join('').replace(/\s+/g, ' ').trim();
}

function linkBlock(node: JSONContent): NoteBlock | null {
  const kids = node.content ?? [];
  if (kids.length !== 1 || kids[0].type !== 'text') return null;
  const link = kids[0].marks?.find((m) => m.type === 'link');
  const href = link?.attrs?.href;
  const text = nodeText(node);
  return typeof href === 'string' && text ? { type: 'link', text, href } : null;
}

function tableBlock(node: JSONContent): NoteBlock | null {
  const rows = (node.content ?? []).filter((r) => r.type === 'tableRow');
  const firstIsHeader = (rows[0]?.content ?? []).some((c) => c.type === 'tableHeader');
  const texts = rows.map((r) => (r.content ?? []).map(nodeText)).filter((cells) => cells.some((c) => c !== ''));
  if (!texts.length) return null;
  return firstIsHeader ? { type: 'table', headers: texts[0], rows: texts.slice(1) } : { type: 'table', headers: [], rows: texts };
}

function nodeToBlock(node: JSONContent): NoteBlock | null {
  switch (node.type) {
    case 'heading': {
      const text = nodeText(node);
      const level = node.attrs?.level === 1 || node.attrs?.level === 3 ? node.attrs.level : 2;
      return text ? { type: 'heading', level, text } : null;
    }
    case 'paragraph': {
      const link = linkBlock(node);
      if (link) return link;
      const text = nodeText(node);
      return text ? { type: 'paragraph', text } : null;
    }
    case 'callout': {
      const text = nodeText(node);
      return text ? { type: 'callout', tone: normaliseTone(node.attrs?.tone), icon: str(node.attrs?.icon).trim() || '•', text } : null;
    }
    case 'image': {
      const src = str(node.attrs?.src).trim();
      if (!src) return null;
      const caption = str(node.attrs?.caption).trim();
      return caption ? { type: 'image', src, caption } : { type: 'image', src };
    }
    case 'table':
      return tableBlock(node);
    case 'columns': {
      const columns = (node.content ?? []).map((col) => nodesToBlocks(col.content ?? [])).filter((blocks) => blocks.length > 0);
      return columns.length ? { type: 'columns', columns } : null;
    }
    case 'bulletList':
    case 'orderedList': {
      const items = (node.content ?? []).map(nodeText).filter(Boolean);
      return items.length ? { type: 'list', ordered: node.type === 'orderedList', items } : null;
    }
    case 'horizontalRule':
      return { type: 'divider' };
    default:
      return null;
  }
}

function nodesToBlocks(nodes: readonly JSONContent[]): NoteBlock[] {
  const out: NoteBlock[] = [];
  for (const node of nodes) {
    const block = nodeToBlock(node);
    if (block) out.push(block);
  }
  return out;
}

/** The body blocks of an editor document. */
export function documentToBlocks(doc: JSONContent | null | undefined): NoteBlock[] {
  return nodesToBlocks(doc?.content ?? []);
}
