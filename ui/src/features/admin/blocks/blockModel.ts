// The plugin detail page's content blocks as the admin edits them: new
// blocks, moves, one-line summaries and the languages a block has no text for.
import { localizedText, type ContentBlock } from '@/domain/catalog';
import { t } from '@/shared/i18n';

export type BlockType = 'heading' | 'paragraph' | 'image' | 'comparison' | 'video' | 'faq';
import type { Localized } from '../api/adminTypes';
import type { EditLang } from '../plugins/pluginForm';

export type { EditLang };
export interface FaqItem {
  q: Localized;
  a: Localized;
}

export const BLOCK_TYPES: readonly BlockType[] = ['heading', 'paragraph', 'image', 'comparison', 'video', 'faq'];

export const blockLabel = (type: string) => ((BLOCK_TYPES as readonly string[]).includes(type) ? t(`blocks.type.${type}`) : type);

function newData(type: BlockType): Record<string, unknown> {
  switch (type) {
    case 'heading':
      return { text: '' };
    case 'paragraph':
      return { html: '' };
    case 'image':
      return { url: '' };
    case 'comparison':
      return { beforeUrl: '', afterUrl: '', mode: 'slider' };
    case 'video':
      return { embedUrl: '' };
    case 'faq':
      return { items: [{ q: '', a: '' }] };
  }
}

export function newBlock(type: BlockType, now = Date.now(), random = Math.random()): ContentBlock {
  return { id: `${type}-${now}-${random.toString(36).slice(2, 8)}`, type, data: newData(type) };
}

/** The list with the block at `from` taken out and put in at `to`; unchanged for a move that is not one. */
export function moveBlock<T>(list: readonly T[], from: number, to: number): T[] {
  if (from === to || from < 0 || to < 0 || from >= list.length || to >= list.length) return [...list];
  const next = [...list];
  const [item] = next.splice(from, 1);
  next.splice(to, 0, item);
  return next;
}

const read = (value: unknown, lang: EditLang) => localizedText(value as Localized | undefined, lang);
const textOf = (value: unknown) => (typeof value === 'string' ? value : '');
const address = (value: unknown, lang: EditLang) => (typeof value === 'string' ? value : read(value, lang));

export function plainFromHtml(html: string): string {
  return html.replace(/<[^>]*>/g, ' ').replace(/\s+/g, ' ').trim();
}

export function blockSummary(block: ContentBlock, lang: EditLang): string {
  const d = block.data ?? {};
  switch (block.type) {
    case 'heading':
      return read(d.text, lang) || t('blocks.empty');
    case 'paragraph': {
      const plain = plainFromHtml(read(d.html, lang));
      if (!plain) return t('blocks.empty');
      return plain.length > 80 ? `${plain.slice(0, 80)}…` : plain;
    }
    case 'image':
      return address(d.url, lang) || t('blocks.empty');
    case 'comparison':
      return `${t(d.mode === 'crossfade' ? 'blocks.crossfade' : 'blocks.slider').toLowerCase()} — ${address(d.beforeUrl, lang) || '?'} ↔ ${address(d.afterUrl, lang) || '?'}`;
    case 'video':
      return read(d.embedUrl, lang) || t('blocks.empty');
    case 'faq':
      return t('blocks.questions', { n: Array.isArray(d.items) ? d.items.length : 0 });
    default:
      return '';
  }
}

function textsOf(block: ContentBlock): unknown[] {
  const d = block.data ?? {};
  const caption = 'caption' in d ? [d.caption] : [];
  switch (block.type) {
    case 'heading':
      return [d.text];
    case 'paragraph':
      return [d.html];
    case 'image':
    case 'comparison':
      return caption;
    case 'video':
      return [d.embedUrl, ...caption];
    case 'faq':
      return (Array.isArray(d.items) ? (d.items as FaqItem[]) : []).flatMap((item) => [item?.q, item?.a]);
    default:
      return [];
  }
}

function filledFor(value: unknown, lang: string): boolean {
  if (typeof value === 'string') return value.trim() !== '';
  if (!value || typeof value !== 'object') return false;
  const entry = (value as Record<string, unknown>)[lang];
  return typeof entry === 'string' && entry.trim() !== '';
}

/** The declared languages some text of the block has no entry for; none with a single language. */
export function missingLanguages(block: ContentBlock, declared: readonly string[]): string[] {
  if (declared.length <= 1) return [];
  const texts = textsOf(block);
  return declared.filter((lang) => texts.some((t) => !filledFor(t, lang)));
}

/** Per-language image: a map with the address under CN; back to one address: the first non-blank. */
export function toImageMap(value: unknown): Record<string, string> {
  return { CN: textOf(value), EN: '' };
}

export function toSingleImage(value: unknown): string {
  if (typeof value === 'string') return value;
  for (const entry of Object.values((value as Record<string, unknown>) ?? {})) if (typeof entry === 'string' && entry.trim()) return entry;
  return '';
}
