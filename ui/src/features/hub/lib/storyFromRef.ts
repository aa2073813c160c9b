// A story as another window handed it over (the article address's JSON, the
// "article:open" payload): read field by field, so that a malformed value
// gives a plain story instead of a broken page.
import type { HubPost } from '@/domain/content';
import { DEFAULT_CROP, TONES, VISUALS } from '@/domain/content';

const text = (v: unknown, fallback = '') => (typeof v === 'string' ? v : fallback);
const optionalText = (v: unknown) => (typeof v === 'string' && v ? v : undefined);

export function storyFromRef(value: unknown): HubPost | null {
  if (!value || typeof value !== 'object' || Array.isArray(value)) return null;
  const v = value as Record<string, unknown>;
  if (typeof v.id !== 'string' || !v.id) return null;
  const crop = v.crop as HubPost['crop'] | undefined;
  return {
    ...(v as Partial<HubPost>),
    id: v.id,
    kicker: text(v.kicker),
    title: text(v.title),
    body: text(v.body),
    readTime: text(v.readTime),
    tone: (TONES as readonly string[]).includes(v.tone as string) ? (v.tone as HubPost['tone']) : 'teal',
    visual: (VISUALS as readonly string[]).includes(v.visual as string) ? (v.visual as HubPost['visual']) : 'cinema',
    imageSrc: text(v.imageSrc),
    crop: crop && typeof crop === 'object' ? crop : { ...DEFAULT_CROP },
    status: 'published',
    type: 'article',
    contentSource: 'notion-url',
    publishDate: text(v.publishDate),
    updatedAt: text(v.updatedAt),
    placements: {},
    mediaType: v.mediaType === 'video' ? 'video' : 'image',
    videoUrl: optionalText(v.videoUrl),
    externalUrl: optionalText(v.externalUrl),
    notionUrl: optionalText(v.notionUrl),
    curatedBy: optionalText(v.curatedBy),
    cardCredit: optionalText(v.cardCredit),
    // The note bodies never travel between windows; the posts store has them.
    blocks: undefined,
    blocksEn: undefined,
  };
}
