// A plugin's content blocks as the server sends them, within bounds far
// above a real detail page: past a bound the rest is left out and one notice
// paragraph ends the blocks. Paragraph markup is bounded by the sanitiser.
import { CUT_NOTICE_HTML } from '@/domain/content';

export interface ContentBlock {
  id: string;
  type: string;
  data: Record<string, unknown>;
}

export const CONTENT_BLOCK_LIMITS = {
  /** Blocks of one plugin. */
  blocks: 200,
  /** Questions of one FAQ block. */
  faqItems: 200,
};

type Raw = Record<string, unknown>;

const isRaw = (b: unknown): b is Raw => typeof b === 'object' && b !== null;

function readData(type: string, data: unknown, cut: { cut: boolean }): Record<string, unknown> {
  if (!isRaw(data)) return {};
  if (type !== 'faq' || !Array.isArray(data.items) || data.items.length <= CONTENT_BLOCK_LIMITS.faqItems) return data;
  cut.cut = true;
  return { ...data, items: data.items.slice(0, CONTENT_BLOCK_LIMITS.faqItems) };
}

export function readContentBlocks(value: unknown): ContentBlock[] {
  if (!Array.isArray(value)) return [];
  const cut = { cut: false };
  const blocks: ContentBlock[] = [];
  for (const [i, b] of value.entries()) {
    if (!isRaw(b) || typeof b.type !== 'string') continue;
    if (blocks.length === CONTENT_BLOCK_LIMITS.blocks) {
      cut.cut = true;
      break;
    }
    blocks.push({
      id: typeof b.id === 'string' || typeof b.id === 'number' ? String(b.id) : `block-${i}`,
      type: b.type,
      data: readData(b.type, b.data, cut),
    });
  }
  if (cut.cut) blocks.push({ id: 'cut-notice', type: 'paragraph', data: { html: CUT_NOTICE_HTML } });
  return blocks;
}
