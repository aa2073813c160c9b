// The windows share the posts through local storage: a window whose posts
// changed announces it, and every window first re-reads the stored posts
// (so a draft another window saved is kept), then merges server content.
import { useContentEntryStore } from './stores/contentEntryStore';
import { reloadPostsFromStorageAndServer, useContentPostStore } from './stores/contentPostStore';
import { useMarketingStore } from './stores/marketingStore';

export const CONTENT_CHANGED_EVENT = 'sync:content-changed';

export const contentSyncChannel = {
  event: CONTENT_CHANGED_EVENT,
  watch: { store: useContentPostStore, select: (s: ReturnType<typeof useContentPostStore.getState>) => s.posts },
  onEvent: () => {
    void reloadPostsFromStorageAndServer();
    void useContentEntryStore.getState().fetchContentEntries();
  },
};

/** The main window's start: content entries, the posts merge and the placements, none awaited. */
export function loadContentAtStart(): void {
  void useContentEntryStore.getState().fetchContentEntries();
  void useContentPostStore.getState().hydrateFromApi();
  void useMarketingStore.getState().fetchMarketingPlacements();
}
