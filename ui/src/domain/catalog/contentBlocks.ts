// A plugin's content blocks as the server sends them, within bounds far
// above a real detail page: past a bound the rest is left out and a notice
// paragraph follows where it was cut (the block whose texts or questions were
// cut, or the last block kept). Paragraph markup is bounded by the sanitiser.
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
  /** Characters of one text (a heading, a caption, a question or its answer) in each language. */
  text: 5000,
};

/** The block data fields that hold plain text, per language or one for all. */
const TEXT_FIELDS = ['text', 'caption'];

type Raw = Record<string, unknown>;

const isRaw = (b: unknown): b is Raw => typeof b === 'object' && b !== null;

/** A text, or each language's text, within the bound. */
function boundText(value: unknown, cut: { cut: boolean }): unknown {
  const limit = CONTENT_BLOCK_LIMITS.text;
  if (typeof value === 'string') {
    if (value.length <= limit) return value;
    cut.cut = true;
    return `${value.slice(0, limit)}…`;
  }
  if (!isRaw(value) || Array.isArray(value)) return value;
  const out: Raw = {};
  for (const [lang, text] of Object.entries(value)) out[lang] = boundText(text, cut);
  return out;
}

function boundTexts(data: Raw, fields: readonly string[], cut: { cut: boolean }): Raw {
  const out = { ...data };
  for (const field of fields) if (field in out) out[field] = boundText(out[field], cut);
  return out;
}

function readData(type: string, data: unknown, cut: { cut: boolean }): Record<string, unknown> {
  if (!isRaw(data)) return {};
  const out = boundTexts(data, TEXT_FIELDS, cut);
  if (type !== 'faq' || !Array.isArray(data.items)) return out;
  if (data.items.length > CONTENT_BLOCK_LIMITS.faqItems) cut.cut = true;
  out.items = data.items.slice(0, CONTENT_BLOCK_LIMITS.faqItems).map((item) => (isRaw(item) ? boundTexts(item, ['q', 'a'], cut) : item));
  return out;
}

const cutNotice = (id: string): ContentBlock => ({ id, type: 'paragraph', data: { html: CUT_NOTICE_HTML } });

export function readContentBlocks(value: unknown): ContentBlock[] {
  if (!Array.isArray(value)) return [];
  const blocks: ContentBlock[] = [];
  let kept = 0;
  for (const [i, b] of value.entries()) {
    if (!isRaw(b) || typeof b.type !== 'string') continue;
    if (kept === CONTENT_BLOCK_LIMITS.blocks) {
      blocks.push(cutNotice('cut-notice'));
      break;
    }
    kept += 1;
    const cut = { cut: false };
    const id = typeof b.id === 'string' || typeof b.id === 'number' ? String(b.id) : `block-${i}`;
    blocks.push({ id, type: b.type, data: readData(b.type, b.data, cut) });
    if (cut.cut) blocks.push(cutNotice(`cut-notice-${id}`));
  }
  return blocks;
}
