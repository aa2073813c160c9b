// The Hub's vocabulary: tones, drawings, slots and their labels, and the
// small readings of a post's fields that every view shares.
import type { Lang } from '../../../shared/i18n';
import type { Crop, HubPost, PlacementSlot, PostStatus, PostType, Tone, VideoAspect, Visual } from './hubPost';

export const TONES: readonly Tone[] = ['teal', 'blue', 'rose', 'green', 'gold', 'ivory'];
export const VISUALS: readonly Visual[] = ['cinema', 'resolve', 'nodes', 'curves', 'luts', 'timeline', 'licenses', 'folders'];

export const PLACEMENT_SLOTS: readonly { slot: PlacementSlot; label: string; group: string }[] = [
  { slot: 'hub feature', label: 'Hub 首屏主位', group: 'Hub 页面两个大卡片' },
  { slot: 'hub editor pick', label: 'Hub 编辑推荐', group: 'Hub 页面两个大卡片' },
  { slot: 'hub card 1', label: 'Hub 左上小卡', group: 'Hub 页面四个小卡片' },
  { slot: 'hub card 2', label: 'Hub 右上小卡', group: 'Hub 页面四个小卡片' },
  { slot: 'hub card 3', label: 'Hub 左下小卡', group: 'Hub 页面四个小卡片' },
  { slot: 'hub card 4', label: 'Hub 右下小卡', group: 'Hub 页面四个小卡片' },
  { slot: 'market side 1', label: 'Market 侧栏 1', group: 'Market 3个 side bar 卡片' },
  { slot: 'market side 2', label: 'Market 侧栏 2', group: 'Market 3个 side bar 卡片' },
  { slot: 'market side 3', label: 'Market 侧栏 3', group: 'Market 3个 side bar 卡片' },
  { slot: 'installed side', label: 'Manager 侧栏卡片', group: 'Manager 侧边栏卡片' },
];

/** Only the feature slot has styles. */
export const FEATURE_STYLES = [
  { style: 'standard', label: '默认' },
  { style: 'cover', label: '封面' },
  { style: 'full-bleed', label: '全幅' },
] as const;

export const STATUS_LABELS: Record<PostStatus, string> = {
  draft: '草稿',
  published: '已发布',
  scheduled: '定时',
  archived: '已下线',
};

export const TYPE_LABELS: Record<PostType, string> = {
  article: '文章',
  tutorial: '教程',
  release: '发布',
  news: '资讯',
  guide: '指南',
};

export const VIDEO_ASPECT_PRESETS = [
  { preset: 'original', label: '原始画面' },
  { preset: '16:9', label: '16:9 横屏' },
  { preset: '2.35:1', label: '2.35:1 电影' },
  { preset: '4:3', label: '4:3' },
  { preset: '1:1', label: '1:1 方形' },
  { preset: '9:16', label: '9:16 竖屏' },
  { preset: 'custom', label: '自定义' },
] as const;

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
