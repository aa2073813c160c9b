// A post and the server's content entry, in both directions.
import { usableAddress } from './addresses';
import { DEFAULT_CROP, normalizeVideoAspect, parseCrop, TONES, VISUALS } from './hubConstants';
import type { ContentEntry, HubPost, NoteBlock, Placement, PostStatus, PostType, Tone, Visual } from './hubPost';
import { boundNoteBlocks } from './noteBlocks';
import { boundPostTexts } from './postTexts';

export const FALLBACK_COVERS = [
  '/hub-samples/hub-stripy-poster.jpg',
  '/hub-samples/hub-se7en-poster.jpg',
  '/hub-samples/tool-drt709.jpg',
  '/hub-samples/hub-focus-poster.jpg',
];

const KICKER_BY_TYPE: Record<string, string> = { news: 'News', tutorial: 'Tutorial', support: 'Guide', external_link: 'Link' };
const VISUAL_BY_TYPE: Record<string, Visual> = { news: 'timeline', tutorial: 'resolve', support: 'folders', external_link: 'luts' };
const POST_TYPE_BY_ENTRY: Record<string, PostType> = { news: 'news', tutorial: 'tutorial', support: 'guide', external_link: 'article' };

const SLUG = /^[a-z0-9][a-z0-9-]*$/;

const trimmed = (v: unknown): string => (typeof v === 'string' ? v.trim() : '');
const str = (v: unknown): string => (typeof v === 'string' ? v : '');

function todayUtc(): string {
  return new Date().toISOString().slice(0, 10);
}

function validTime(v: unknown): number | null {
  if (typeof v !== 'string' || !v) return null;
  const t = Date.parse(v);
  return Number.isNaN(t) ? null : t;
}

/** A body taken only when every element is an object with a text type. */
function entryBlocks(v: unknown): NoteBlock[] | undefined {
  if (!Array.isArray(v) || v.length === 0) return undefined;
  if (!v.every((b) => !!b && typeof b === 'object' && !Array.isArray(b) && typeof b.type === 'string')) return undefined;
  return boundNoteBlocks(v)?.blocks;
}

export function readPlacements(v: unknown): Record<string, Placement> {
  const out: Record<string, Placement> = {};
  if (!v || typeof v !== 'object' || Array.isArray(v)) return out;
  for (const [slot, value] of Object.entries(v as Record<string, unknown>)) {
    if (!value || typeof value !== 'object' || typeof (value as Placement).active !== 'boolean') continue;
    const p: Placement = { active: (value as Placement).active };
    const style = (value as Placement).style;
    if (typeof style === 'string' && style) p.style = style;
    out[slot] = p;
  }
  return out;
}

function parseJsonText(v: unknown): unknown {
  if (typeof v !== 'string') return undefined;
  try {
    return JSON.parse(v);
  } catch {
    return undefined;
  }
}

function pluginIds(v: unknown): string[] | undefined {
  if (!Array.isArray(v)) return undefined;
  const ids = v.filter((x): x is string => typeof x === 'string' && x.trim() !== '');
  return ids.length ? ids : undefined;
}

export function postFromEntry(entry: ContentEntry, index: number, now = Date.now()): HubPost {
  const type = str(entry.type);
  const kicker = trimmed(entry.kicker) || KICKER_BY_TYPE[type] || '';
  const tone = TONES.includes(entry.tone as Tone) ? (entry.tone as Tone) : TONES[index % TONES.length];
  const visual = VISUALS.includes(entry.visual as Visual) ? (entry.visual as Visual) : (VISUAL_BY_TYPE[type] ?? 'cinema');
  const imageSrc = usableAddress(entry.thumbnailUrl) || FALLBACK_COVERS[index % FALLBACK_COVERS.length];
  const startsAt = validTime(entry.startsAt);
  const status: PostStatus = !entry.isPublished ? 'draft' : startsAt !== null && startsAt > now ? 'scheduled' : 'published';
  const targetUrl = str(entry.targetUrl);
  const videoUrl = str(entry.videoUrl);
  const external = type === 'external_link';
  const blocks = entryBlocks(entry.blocks);
  const blocksEn = entryBlocks(entry.blocksEn);
  const dateSource = str(entry.startsAt) || str(entry.createdAt);

  const post: HubPost = {
    id: str(entry.slug),
    kicker,
    title: str(entry.title),
    body: str(entry.summary),
    // None given: the views show the default read time in the interface's language.
    readTime: trimmed(entry.readTime),
    tone,
    visual,
    imageSrc,
    crop: entry.crop == null ? { ...DEFAULT_CROP } : parseCrop(entry.crop),
    status,
    type: POST_TYPE_BY_ENTRY[type] ?? 'article',
    notionUrl: external || (videoUrl && targetUrl === videoUrl) ? '' : targetUrl,
    contentSource: blocks ? 'local' : 'notion-url',
    publishDate: dateSource ? dateSource.slice(0, 10) : todayUtc(),
    updatedAt: 'Today',
    placements: readPlacements(entry.placements),
    mediaType: videoUrl ? 'video' : 'image',
    showInOverview: typeof entry.showInOverview === 'boolean' ? entry.showInOverview : true,
  };
  if (external) post.externalUrl = targetUrl;
  if (blocks) post.blocks = blocks;
  if (blocksEn) post.blocksEn = blocksEn;
  const notionUrlEn = usableAddress(entry.notionUrlEn);
  if (notionUrlEn) post.notionUrlEn = notionUrlEn;
  if (videoUrl) {
    post.videoUrl = videoUrl;
    if (typeof entry.videoDurationSec === 'number' && Number.isFinite(entry.videoDurationSec)) post.videoDurationSec = entry.videoDurationSec;
    const aspect = parseJsonText(entry.videoAspect);
    if (aspect !== undefined) post.videoAspect = normalizeVideoAspect(aspect);
    if (typeof entry.curatedBy === 'string') post.curatedBy = entry.curatedBy;
    if (typeof entry.cardCredit === 'string') post.cardCredit = entry.cardCredit;
    post.videoJump = entry.videoJump === true;
    post.posterMode = entry.posterMode === 'black' ? 'black' : 'image';
  }
  const related = pluginIds(entry.relatedPluginIds);
  if (related) post.relatedPluginIds = related;
  return boundPostTexts(post);
}

export function sortOrderOf(placements: HubPost['placements']): number {
  for (const [slot, p] of Object.entries(placements ?? {})) {
    if (!p?.active) continue;
    if (slot === 'hub feature') return 10;
    if (slot === 'hub editor pick') return 20;
    const card = /^hub card ([1-4])$/.exec(slot);
    return card ? 30 + Number(card[1]) : 100;
  }
  return 100;
}

const ENTRY_TYPE_BY_POST: Record<PostType, string> = { article: 'news', tutorial: 'tutorial', release: 'news', news: 'news', guide: 'support' };

export type EntryPayload = Record<string, unknown> & { slug: string; targetUrl: string };

/** The entry the admin editor sends for a post, or null when the post cannot be one. */
export function entryFromPost(post: HubPost): EntryPayload | null {
  if (!SLUG.test(post.id ?? '')) return null;
  const isVideo = post.mediaType === 'video';
  const target = post.externalUrl || post.notionUrl || (isVideo ? post.videoUrl : '') || '';
  const targetUrl = usableAddress(target);
  if (!targetUrl) return null;
  const orNull = (v: unknown) => trimmed(v) || null;
  const nonEmpty = <T>(list: T[] | undefined) => (list && list.length ? list : null);
  const placements = post.placements && Object.keys(post.placements).length ? post.placements : null;
  return {
    slug: post.id,
    title: trimmed(post.title) || 'Untitled',
    summary: trimmed(post.body) || '—',
    type: post.externalUrl ? 'external_link' : ENTRY_TYPE_BY_POST[post.type] ?? 'news',
    targetUrl,
    thumbnailUrl: usableAddress(post.imageSrc) || null,
    videoUrl: isVideo ? usableAddress(post.videoUrl) || null : null,
    videoDurationSec: isVideo ? post.videoDurationSec ?? null : null,
    videoAspect: isVideo && post.videoAspect ? JSON.stringify(post.videoAspect) : null,
    curatedBy: isVideo ? orNull(post.curatedBy) : null,
    cardCredit: isVideo ? orNull(post.cardCredit) : null,
    videoJump: isVideo ? post.videoJump ?? false : null,
    posterMode: isVideo ? post.posterMode ?? 'black' : null,
    blocks: nonEmpty(post.blocks),
    blocksEn: nonEmpty(post.blocksEn),
    notionUrlEn: usableAddress(post.notionUrlEn) || null,
    crop: isVideo ? null : JSON.stringify(post.crop ?? DEFAULT_CROP),
    kicker: orNull(post.kicker),
    readTime: orNull(post.readTime),
    tone: post.tone || null,
    visual: post.visual || null,
    placements,
    showInOverview: typeof post.showInOverview === 'boolean' ? post.showInOverview : null,
    relatedPluginIds: nonEmpty(post.relatedPluginIds),
    isPublished: post.status === 'published' || post.status === 'scheduled',
    startsAt: post.status === 'scheduled' ? post.publishDate : null,
    sortOrder: sortOrderOf(post.placements),
  };
}
