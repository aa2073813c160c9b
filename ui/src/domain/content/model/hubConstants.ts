// The Hub's vocabulary: tones, drawings, slots, statuses and types, and the
// small readings of a post's fields that every view shares.
import { t, type Lang } from '../../../shared/i18n';
import type { Crop, HubPost, PlacementSlot, PostStatus, PostType, Tone, VideoAspect, Visual } from './hubPost';

export const TONES: readonly Tone[] = ['teal', 'blue', 'rose', 'green', 'gold', 'ivory'];
export const VISUALS: readonly Visual[] = ['cinema', 'resolve', 'nodes', 'curves', 'luts', 'timeline', 'licenses', 'folders'];

// The admin console names these from its dictionary.
export const PLACEMENT_SLOTS: readonly PlacementSlot[] = [
  'hub feature',
  'hub editor pick',
  'hub card 1',
  'hub card 2',
  'hub card 3',
  'hub card 4',
  'market side 1',
  'market side 2',
  'market side 3',
  'installed side',
];

/** Only the feature slot has styles. */
export const FEATURE_STYLES = ['standard', 'cover', 'full-bleed'] as const;

export const POST_STATUSES: readonly PostStatus[] = ['draft', 'published', 'scheduled', 'archived'];

export const POST_TYPES: readonly PostType[] = ['article', 'tutorial', 'release', 'news', 'guide'];

export const VIDEO_ASPECT_PRESETS = ['original', '16:9', '2.35:1', '4:3', '1:1', '9:16', 'custom'] as const;

const KICKER_ZH: Record<string, string> = {
  'Featured note': '精选笔记',
  'Editor pick': '编辑精选',
  Tutorial: '教程',
  Release: '发布',
  News: '新资讯',
  Guide: '教程',
  Workflow: '工作流',
  Reference: '参考',
  Curation: '精选',
  Weekly: '每周精选',
  'Look dev': '外观开发',
  Community: '社区',
};

export function kickerLabel(kicker: string, lang: Lang): string {
  if (lang === 'en') return kicker;
  return Object.prototype.hasOwnProperty.call(KICKER_ZH, kicker) ? KICKER_ZH[kicker] : kicker;
}

/** A post's read time as shown; a post without one reads the default, in the interface's language. */
export function readTimeLabel(readTime: string | null | undefined): string {
  return readTime?.trim() || t('hub.defaultReadTime');
}

export function typeFromKicker(kicker: string): PostType {
  const k = kicker.toLowerCase();
  if (k.includes('tutorial')) return 'tutorial';
  if (k.includes('release')) return 'release';
  if (k.includes('news')) return 'news';
  if (k.includes('guide') || k.includes('reference')) return 'guide';
  return 'article';
}

const DATE_ONLY = /^(\d{4})-(\d{2})-(\d{2})$/;

/** A date as a time: YYYY-MM-DD at local midnight, a text with "T" as a full time. */
export function readPostDate(value: string): Date | null {
  const m = DATE_ONLY.exec(value);
  if (m) {
    const [y, mo, d] = [Number(m[1]), Number(m[2]) - 1, Number(m[3])];
    const date = new Date(y, mo, d);
    // Date rolls 2026-13-45 over into 2027; such a text is not a date.
    return date.getFullYear() === y && date.getMonth() === mo && date.getDate() === d ? date : null;
  }
  const date = value.includes('T') ? new Date(value) : null;
  return date && !Number.isNaN(date.getTime()) ? date : null;
}

const DATE_FORMAT = new Intl.DateTimeFormat('en-US', { month: 'short', day: 'numeric', year: 'numeric' });

export function formatPostDate(value: string): string {
  const date = readPostDate(value);
  return date ? DATE_FORMAT.format(date) : value;
}

export function effectivePostStatus(post: Pick<HubPost, 'status' | 'publishDate'>, now = Date.now()): PostStatus {
  if (post.status === 'draft' || post.status === 'archived') return post.status;
  const date = readPostDate(post.publishDate ?? '');
  return date && date.getTime() > now ? 'scheduled' : 'published';
}

export function cropStyle(crop: Crop | undefined): { objectPosition: string; transform: string } {
  const c = crop ?? DEFAULT_CROP;
  return { objectPosition: `${c.x}% ${c.y}%`, transform: `scale(${c.zoom})` };
}

export const DEFAULT_CROP: Crop = { x: 50, y: 45, zoom: 1 };
export const DEFAULT_VIDEO_ASPECT: VideoAspect = { preset: '16:9', zoom: 1, x: 50, y: 50 };

const isNumber = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);
const isPercent = (v: unknown): v is number => isNumber(v) && v >= 0 && v <= 100;

export function normalizeVideoAspect(value: unknown): VideoAspect {
  if (typeof value === 'string') {
    return { ...DEFAULT_VIDEO_ASPECT, preset: value === '9:16' || value === '1:1' ? value : '16:9' };
  }
  if (!value || typeof value !== 'object' || Array.isArray(value)) return { ...DEFAULT_VIDEO_ASPECT };
  const v = value as Record<string, unknown>;
  const aspect: VideoAspect = {
    preset: typeof v.preset === 'string' && v.preset ? v.preset : '16:9',
    zoom: isNumber(v.zoom) && v.zoom > 0 ? v.zoom : 1,
    x: isPercent(v.x) ? v.x : 50,
    y: isPercent(v.y) ? v.y : 50,
  };
  if (isNumber(v.customRatio) && v.customRatio > 0) aspect.customRatio = v.customRatio;
  return aspect;
}

/** A crop read from the server's JSON text: each part falls back on its own. */
export function parseCrop(text: unknown): Crop {
  if (typeof text !== 'string') return { ...DEFAULT_CROP };
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return { ...DEFAULT_CROP };
  }
  if (!value || typeof value !== 'object') return { ...DEFAULT_CROP };
  const v = value as Record<string, unknown>;
  const positive = (n: unknown, fallback: number) => (isNumber(n) && n > 0 ? n : fallback);
  return { x: positive(v.x, 50), y: positive(v.y, 45), zoom: positive(v.zoom, 1) };
}
