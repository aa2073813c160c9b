// The content panel's rules as plain functions: list filters and order, new
// draft ids and title slugs, the dirty check, blank posts and the media checks.
import { buildHubLayout, effectivePostStatus, marketRailStories, type HubLayout, type HubPost, type PostStatus } from '@/domain/content';
import { t } from '@/shared/i18n';
import { statusLabel } from './contentLabels';

export type SortKey = 'title' | 'status' | 'views' | 'date';
export interface SortState {
  key: SortKey;
  dir: 'asc' | 'desc';
}
export interface ListFilters {
  status: PostStatus | 'all';
  placement: string;
  query: string;
}

export const DEFAULT_SORT: SortState = { key: 'date', dir: 'desc' };
export const MAX_COVER_BYTES = 5 * 1024 * 1024;
export const DRAFT_ID = /^draft-content-\d+$/;

/** The first "BV" and exactly ten ASCII letters or digits after it. */
export function extractBvId(text: string): string | null {
  return /BV[A-Za-z0-9]{10}/.exec(text)?.[0] ?? null;
}

export function slugFromTitle(title: string): string {
  return title
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, '-')
    .replace(/^-+|-+$/g, '')
    .slice(0, 48)
    .replace(/-+$/, '');
}

/** The slug, or the slug with "-2", "-3", ... when another post already has it as its id. */
export function uniqueId(slug: string, posts: readonly HubPost[], selfId: string): string {
  const taken = new Set(posts.filter((p) => p.id !== selfId).map((p) => p.id));
  if (!taken.has(slug)) return slug;
  for (let n = 2; ; n += 1) if (!taken.has(`${slug}-${n}`)) return `${slug}-${n}`;
}

/**
 * The id a title gives a post, or null to keep its id. `openedId` is the id the post had when its
 * editor opened (or last saved): while that is a generated draft id the id follows the title key
 * by key (the first letter's slug is no reason to stop), back to the draft id when the title has
 * no slug; a saved id never changes.
 */
export function idForTitle(post: HubPost, title: string, posts: readonly HubPost[], openedId = post.id): string | null {
  if (!DRAFT_ID.test(openedId)) return null;
  const slug = slugFromTitle(title);
  if (slug) return uniqueId(slug, posts, post.id);
  return openedId === post.id || posts.some((p) => p.id === openedId) ? null : openedId;
}

/** The smallest draft number not in use (a count would repeat an id after a deletion). */
export function newDraftId(posts: readonly HubPost[]): string {
  const ids = new Set(posts.map((p) => p.id));
  for (let n = 1; ; n += 1) if (!ids.has(`draft-content-${n}`)) return `draft-content-${n}`;
}

function today(now: Date): string {
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
}

export function newDraftPost(posts: readonly HubPost[], now = new Date()): HubPost {
  return {
    id: newDraftId(posts),
    kicker: '',
    title: '',
    readTime: '',
    body: '',
    notionUrl: '',
    tone: 'teal',
    visual: 'resolve',
    imageSrc: '',
    status: 'draft',
    type: 'article',
    publishDate: today(now),
    updatedAt: 'Now',
    placements: {},
    mediaType: 'none',
    crop: { x: 50, y: 45, zoom: 1 },
    showInOverview: true,
    contentSource: 'notion-url',
  };
}

/** JSON with every object's keys sorted: two posts with the same fields give the same text. */
export function canonicalText(value: unknown): string {
  const sort = (v: unknown): unknown => {
    if (Array.isArray(v)) return v.map(sort);
    if (v && typeof v === 'object') {
      return Object.fromEntries(
        Object.keys(v as object)
          .sort()
          .map((k) => [k, sort((v as Record<string, unknown>)[k])]),
      );
    }
    return v;
  };
  return JSON.stringify(sort(value)) ?? '';
}

/** Flags of the sync with the server, set and dropped as saves and reloads come: not the post's content. */
const SYNC_FLAGS = ['editorDirty', 'imageSrcDirty', 'placementsDirty'] as const;

/** The text the editor compares to tell unsaved changes: the post's content, without its sync flags. */
export function editedText(post: HubPost | undefined): string {
  if (!post) return canonicalText(post);
  const content: Partial<HubPost> = { ...post };
  for (const flag of SYNC_FLAGS) delete content[flag];
  // A body read from a Notion address is the server's conversion of it, fetched again on every
  // opening: the address is what the editor changes.
  if (post.contentSource !== 'local') delete content.blocks;
  return canonicalText(content);
}

/** A post nobody has written anything into: closing its editor removes it. */
export function isBlankPost(post: HubPost): boolean {
  const blank = (v: string | undefined) => !(v ?? '').trim();
  return [post.title, post.body, post.kicker, post.notionUrl, post.videoUrl, post.imageSrc, post.curatedBy, post.cardCredit].every(blank);
}

export function statusText(post: HubPost, now = Date.now()): string {
  return statusLabel(effectivePostStatus(post, now));
}

export function filterPosts(posts: readonly HubPost[], filters: ListFilters, now = Date.now()): HubPost[] {
  const q = filters.query.trim().toLowerCase();
  return posts.filter((p) => {
    if (filters.status !== 'all' && effectivePostStatus(p, now) !== filters.status) return false;
    if (filters.placement !== 'all' && p.placements?.[filters.placement]?.active !== true) return false;
    if (!q) return true;
    return [p.title, p.kicker, p.body].some((t) => (t ?? '').toLowerCase().includes(q));
  });
}

export function sortPosts(posts: readonly HubPost[], sort: SortState, views: Record<string, number>, now = Date.now()): HubPost[] {
  const value = (p: HubPost): string | number => {
    switch (sort.key) {
      case 'title':
        return p.title ?? '';
      case 'status':
        return statusText(p, now);
      case 'views':
        return views[p.id] ?? 0;
      default:
        return p.publishDate ?? '';
    }
  };
  const sign = sort.dir === 'asc' ? 1 : -1;
  return [...posts].sort((a, b) => {
    const x = value(a);
    const y = value(b);
    const order = typeof x === 'number' && typeof y === 'number' ? x - y : String(x).localeCompare(String(y));
    return order * sign;
  });
}

/** A click on a column head: the same column flips; a new one starts descending for dates, else ascending. */
export function nextSort(current: SortState, key: SortKey): SortState {
  if (current.key === key) return { key, dir: current.dir === 'asc' ? 'desc' : 'asc' };
  return { key, dir: key === 'date' ? 'desc' : 'asc' };
}

/** The publish field's value: the text cut to its minute, or the date at 09:00. */
export function dateTimeFieldValue(publishDate: string | undefined): string {
  const value = publishDate ?? '';
  if (value.includes('T')) return value.slice(0, 16);
  return /^\d{4}-\d{2}-\d{2}$/.test(value) ? `${value}T09:00` : '';
}

/** Why a pasted video address cannot be used, or null. */
export function videoAddressProblem(text: string): string | null {
  const value = text.trim();
  if (!value) return t('adminContent.videoEmpty');
  if (!extractBvId(value) && !/^https?:\/\//i.test(value)) return t('adminContent.videoInvalid');
  return null;
}

export function activeSlots(post: HubPost): string[] {
  return Object.entries(post.placements ?? {})
    .filter(([, p]) => p?.active)
    .map(([slot]) => slot);
}

const CARD_SLOTS = ['hub card 1', 'hub card 2', 'hub card 3', 'hub card 4'];

/** All posts with this one counted as published (and added first when the store lacks it). */
function withPublished(posts: readonly HubPost[], post: HubPost): { me: HubPost; all: HubPost[] } {
  const me: HubPost = { ...post, status: 'published' };
  return { me, all: posts.some((p) => p.id === post.id) ? posts.map((p) => (p.id === post.id ? me : p)) : [me, ...posts] };
}

/** The Market's story rail as it would look with this post published. */
export function previewMarketStories(posts: readonly HubPost[], post: HubPost): HubPost[] {
  return marketRailStories(withPublished(posts, post).all);
}

/** The Hub as it would look with this post published: it takes its slots, or leads the latest list without one. */
export function previewLayout(posts: readonly HubPost[], post: HubPost): HubLayout {
  const { me, all } = withPublished(posts, post);
  const base = buildHubLayout(all);
  const on = (slot: string) => me.placements?.[slot]?.active === true;
  const others = (list: HubPost[]) => list.filter((p) => p.id !== me.id);
  const mySlot = CARD_SLOTS.find(on);
  const storyGrid: HubPost[] = [];
  for (const slot of CARD_SLOTS) {
    const first = slot === mySlot ? me : all.find((p) => p.id !== me.id && p.status === 'published' && p.placements?.[slot]?.active === true);
    if (first) storyGrid.push(first);
  }
  const placed = on('hub feature') || on('hub editor pick') || Boolean(mySlot);
  return {
    featureRotationStories: on('hub feature') ? [me] : others(base.featureRotationStories),
    editorRotationStories: on('hub editor pick') ? [me] : others(base.editorRotationStories),
    storyGrid,
    latestStories: placed ? base.latestStories : [me, ...others(base.latestStories)],
  };
}

/** The floating preview's place, kept inside the window while dragged. */
export function clampPreviewPosition(x: number, y: number, view: { width: number; height: number }) {
  return { x: Math.min(Math.max(x, 16), Math.max(16, view.width - 220)), y: Math.min(Math.max(y, 16), Math.max(16, view.height - 140)) };
}

/** Its size: at least 960 x 950, but never past 24 px before the window's right and bottom edges. */
export function clampPreviewSize(w: number, h: number, at: { x: number; y: number }, view: { width: number; height: number }) {
  return { w: Math.min(Math.max(w, 960), view.width - 24 - at.x), h: Math.min(Math.max(h, 950), view.height - 24 - at.y) };
}
