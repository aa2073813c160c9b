// The content service's calls: cached reads of entries and placements, the
// video lookup, and the admin editor's synchronisation of one post.
import { apiErrorMessage, apiFetch, apiGet, apiPaths, apiTimeouts, fetchWithEtagCache, readCachedData } from '../../../shared/api';
import { t } from '../../../shared/i18n';
import type { HubPost } from '../model/hubPost';
import { entryFromPost } from '../model/postConversions';


export const CONTENT_CACHE_KEY = 'content-entries';
export const MARKETING_POSITIONS = ['catalog_top', 'content_feed', 'sidebar'] as const;
export type MarketingPosition = (typeof MARKETING_POSITIONS)[number];
export const marketingCacheKey = (position: string) => 'marketing:' + position;

function itemsOf(reply: unknown): unknown[] {
  const items = (reply as { items?: unknown } | null)?.items;
  return Array.isArray(items) ? items : [];
}

export async function fetchContentEntryItems(): Promise<unknown[]> {
  return itemsOf(await fetchWithEtagCache(CONTENT_CACHE_KEY, apiPaths.contentEntries, apiTimeouts.cachedContent));
}

export function cachedContentEntryItems(): unknown[] {
  return itemsOf(readCachedData(CONTENT_CACHE_KEY));
}

export async function fetchMarketingItems(position: string): Promise<unknown[]> {
  return itemsOf(await fetchWithEtagCache(marketingCacheKey(position), apiPaths.marketingPlacements(position), apiTimeouts.cachedContent));
}

export function cachedMarketingItems(position: string): unknown[] {
  return itemsOf(readCachedData(marketingCacheKey(position)));
}

/** The video site's metadata for a video page (the admin editor fills a post from it). */
export function fetchVideoView(videoUrl: string): Promise<unknown> {
  return apiGet(apiPaths.bilibiliView(videoUrl), { noAuth: true, timeoutMs: apiTimeouts.bilibiliView });
}

interface AdminEntry {
  id: string;
  slug: string;
}


export interface SyncResult {
  synced: boolean;
  reason: string;
}

/** Sends one post to the server: created, updated, or unpublished when it can no longer be an entry. */
export async function syncPostToServer(post: HubPost): Promise<SyncResult> {
  try {
    const list = itemsOf(await apiFetch(apiPaths.admin.contentEntries, { method: 'GET' })) as AdminEntry[];
    const existing = list.find((e) => e && e.slug === post.id);
    const entry = entryFromPost(post);
    if (!entry) {
      if (!existing) return { synced: false, reason: t('adminContent.syncNoAddress') };
      await apiFetch(apiPaths.admin.contentEntry(existing.id), { method: 'PATCH', body: JSON.stringify({ isPublished: false }), headers: { 'Content-Type': 'application/json' } });
      return { synced: true, reason: t('adminContent.syncUnpublished') };
    }
    const body = JSON.stringify(entry);
    const headers = { 'Content-Type': 'application/json' };
    if (existing) await apiFetch(apiPaths.admin.contentEntry(existing.id), { method: 'PATCH', body, headers });
    else await apiFetch(apiPaths.admin.contentEntries, { method: 'POST', body, headers });
    return { synced: true, reason: '' };
  } catch (error) {
    return { synced: false, reason: apiErrorMessage(error, t('adminContent.syncFailed')) };
  }
}
