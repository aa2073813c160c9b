// What the content panel does to posts beyond field edits: saving with a
// status through the server synchronisation, taking a post offline and
// deleting it for good.
import { entryFromPost, syncPostToServer, useContentPostStore, type HubPost, type PostStatus } from '@/domain/content';
import { apiErrorMessage, apiFetch, apiPaths, apiTimeouts } from '@/shared/api';
import { t } from '@/shared/i18n';
import { toast } from '@/shared/ui';
import { adminApi } from '../api/adminApi';

const store = () => useContentPostStore.getState();

/** A field change: the patch, "Now" as its time, and the editor's dirty flag unless the patch sets it. */
export function writePost(id: string, patch: Partial<HubPost>) {
  store().updatePost(id, { editorDirty: true, ...patch, updatedAt: 'Now' });
}

/** Stores what the editor derives rather than what the user wrote (a Notion page's conversion). */
export function keepDerived(id: string, patch: Partial<HubPost>) {
  store().updatePost(id, patch);
}

const SAVED_TOAST: Partial<Record<PostStatus, string>> = {
  published: 'adminContent.savedPublished',
  scheduled: 'adminContent.savedScheduled',
  archived: 'adminContent.savedArchived',
};

export type SaveOutcome = { ok: true } | { ok: false; reason: string; kind: 'warning' | 'error' };

/**
 * Saves the post with a status. On success the flags clear, the store reloads
 * from the server and every upload of this editor session but the cover is
 * deleted; a post with no address the server can take stays local, with the
 * reason as a warning.
 */
export async function savePostWithStatus(post: HubPost, status: PostStatus, sessionUploads: string[]): Promise<SaveOutcome> {
  const next = { ...post, status };
  store().updatePost(post.id, { status });
  const result = await syncPostToServer(next);
  if (!result.synced) {
    const reason = result.reason || t('adminContent.syncFailed');
    const kind = entryFromPost(next) ? 'error' : 'warning';
    if (kind === 'warning') toast.warning(reason);
    else toast.error(reason);
    return { ok: false, reason, kind };
  }
  store().updatePost(post.id, { imageSrcDirty: false, editorDirty: false, ...(post.placementsDirty ? { placementsDirty: false } : {}) });
  await store().hydrateFromApi();
  const keep = store().posts.find((p) => p.id === post.id)?.imageSrc ?? post.imageSrc;
  void deleteUploads(sessionUploads.filter((url) => url !== keep));
  sessionUploads.splice(0, sessionUploads.length, ...sessionUploads.filter((url) => url === keep));
  toast.success(t(SAVED_TOAST[status] ?? 'adminContent.savedDraft'));
  return { ok: true };
}

export async function deleteUploads(urls: readonly string[]) {
  await Promise.all(urls.map((url) => adminApi.deleteUploadedImage(url).catch(() => undefined)));
}

/** Off the Hub, kept in the store: no placement, archived; the server learns it and a failure is said. */
export async function takeOffline(post: HubPost) {
  const placements = Object.fromEntries(Object.entries(post.placements ?? {}).map(([slot, p]) => [slot, { ...p, active: false }]));
  const next: HubPost = { ...post, placements, status: 'archived', updatedAt: 'Now' };
  store().updatePost(post.id, { placements, status: 'archived', updatedAt: 'Now' });
  const result = await syncPostToServer(next);
  if (!result.synced) toast.error(result.reason || t('adminContent.syncFailed'));
}

/** Gone from the server (when an entry has its id as slug) and from the store. */
export async function deleteForGood(id: string): Promise<boolean> {
  try {
    const reply = await apiFetch<{ items?: { id: string; slug: string }[] }>(apiPaths.admin.contentEntries, { method: 'GET', timeoutMs: apiTimeouts.admin });
    const entry = (reply.items ?? []).find((e) => e && e.slug === id);
    if (entry) await apiFetch(apiPaths.admin.contentEntry(entry.id), { method: 'DELETE', timeoutMs: apiTimeouts.admin });
    store().removePost(id);
    toast.success(t('adminContent.deleted'));
    return true;
  } catch (error) {
    console.warn('content delete failed', apiErrorMessage(error, ''));
    toast.error(t('adminContent.deleteFailed'));
    return false;
  }
}

export async function fetchViewCounts(): Promise<Record<string, number>> {
  try {
    const reply = await apiFetch<{ counts?: Record<string, unknown> }>(apiPaths.admin.contentViews, { method: 'GET', timeoutMs: apiTimeouts.admin });
    const counts: Record<string, number> = {};
    for (const [id, n] of Object.entries(reply.counts ?? {})) if (typeof n === 'number' && Number.isFinite(n)) counts[id] = n;
    return counts;
  } catch {
    return {};
  }
}
