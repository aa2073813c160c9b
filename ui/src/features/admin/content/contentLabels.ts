// The names the content panel shows for a post's statuses, types, tones,
// drawings, placement slots and video frames, in the interface's language.
// A value the dictionary does not know (a slot a newer server added) shows as it is.
import type { PostStatus } from '@/domain/content';
import { t } from '@/shared/i18n';

function named(group: string, value: string): string {
  const key = `adminContent.${group}.${value}`;
  const text = t(key);
  return text === key ? value : text;
}

export const statusLabel = (status: PostStatus) => named('status', status);
export const typeLabel = (type: string) => named('type', type);
export const toneLabel = (tone: string) => named('tone', tone);
export const visualLabel = (visual: string) => named('visual', visual);
export const slotLabel = (slot: string) => named('slot', slot);
export const styleLabel = (style: string) => named('style', style);
export const aspectLabel = (preset: string) => named('aspect', preset);
