// The posts every window shows: the built-in posts until a stored or server
// state exists, kept in local storage and merged with server content.
import { create } from 'zustand';
import { createJSONStorage, persist } from 'zustand/middleware';
import { fetchContentEntryItems } from '../api/contentApi';
import { hubDemoContent } from '../demo/hubDemoContent';
import type { HubPost } from '../model/hubPost';
import { mergeServerPosts } from '../model/mergePosts';
import { boundNoteBlocks } from '../model/noteBlocks';
import { postFromEntry } from '../model/postConversions';
import { boundPostTexts } from '../model/postTexts';
import { apiErrorMessage as errorMessage } from '../../../shared/api';
import { STORAGE_KEYS } from '@/shared/storage';

export const CONTENT_POSTS_STORAGE_KEY = STORAGE_KEYS.contentPosts;
export const CONTENT_POSTS_VERSION = 10;
/** Posts kept at most; a store past this is cut (the admin editor works on far fewer). */
const MAX_POSTS = 2000;

export interface ContentPostState {
  posts: HubPost[];
  clickCounts: Record<string, number>;
  contentError: string | null;
  setPosts(next: HubPost[] | ((current: HubPost[]) => HubPost[])): void;
  updatePost(id: string, changes: Partial<HubPost>): void;
  addPost(post: HubPost): void;
  removePost(id: string): void;
  incrementClickCount(id: string): void;
  hydrateFromApi(): Promise<void>;
}

type Stored = { posts: HubPost[]; clickCounts: Record<string, number> };

function withoutImageSrcDirty(post: HubPost): HubPost {
  const { imageSrcDirty: _drop, ...rest } = post;
  return rest as HubPost;
}

/** Stored posts as this version reads them: objects with a text id, texts and bodies bounded. */
export function readStoredPosts(value: unknown): HubPost[] | null {
  if (!Array.isArray(value)) return null;
  const posts: HubPost[] = [];
  for (const item of value.slice(0, MAX_POSTS)) {
    if (!item || typeof item !== 'object' || typeof (item as HubPost).id !== 'string') continue;
    const post = boundPostTexts(item as HubPost);
    for (const key of ['blocks', 'blocksEn'] as const) {
      const bounded = boundNoteBlocks(post[key]);
      if (bounded) post[key] = bounded.blocks;
      else delete post[key];
    }
    posts.push(post);
  }
  return posts;
}

function readCounts(value: unknown): Record<string, number> {
  const out: Record<string, number> = {};
  if (!value || typeof value !== 'object') return out;
  for (const [id, n] of Object.entries(value as Record<string, unknown>)) {
    if (typeof n === 'number' && Number.isFinite(n)) out[id] = n;
  }
  return out;
}

export const useContentPostStore = create<ContentPostState>()(
  persist(
    (set, get) => ({
      posts: hubDemoContent(),
      clickCounts: {},
      contentError: null,
      setPosts: (next) => set((s) => ({ posts: typeof next === 'function' ? next(s.posts) : next })),
      updatePost: (id, changes) => set((s) => ({ posts: s.posts.map((p) => (p.id === id ? { ...p, ...changes } : p)) })),
      addPost: (post) => set((s) => ({ posts: [...s.posts, post] })),
      removePost: (id) => set((s) => ({ posts: s.posts.filter((p) => p.id !== id) })),
      incrementClickCount: (id) =>
        set((s) => ({ clickCounts: { ...s.clickCounts, [id]: (s.clickCounts[id] ?? 0) + 1 } })),
      hydrateFromApi: async () => {
        let items: unknown[];
        try {
          items = await fetchContentEntryItems();
        } catch (error) {
          const message = errorMessage(error, 'Unknown content post API error');
          console.warn(`Content Post API unavailable, keeping local posts: ${message}`);
          set({ contentError: message });
          return;
        }
        if (items.length === 0) {
          set({ contentError: 'Content API returned no entries' });
          return;
        }
        const server = items
          .filter((e): e is Record<string, unknown> => !!e && typeof e === 'object' && typeof (e as { slug?: unknown }).slug === 'string')
          .map((entry, i) => postFromEntry(entry as never, i));
        set({ posts: mergeServerPosts(get().posts, server), contentError: null });
      },
    }),
    {
      name: CONTENT_POSTS_STORAGE_KEY,
      version: CONTENT_POSTS_VERSION,
      storage: createJSONStorage(() => window.localStorage),
      partialize: (s): Stored => ({ posts: s.posts.map(withoutImageSrcDirty), clickCounts: s.clickCounts }),
      // Another version's state is taken over, never discarded.
      migrate: (stored) => {
        const s = (stored ?? {}) as Partial<Stored>;
        return { posts: (readStoredPosts(s.posts) ?? []).map(withoutImageSrcDirty), clickCounts: readCounts(s.clickCounts) };
      },
      merge: (stored, current) => {
        const s = (stored ?? {}) as Partial<Stored>;
        const posts = readStoredPosts(s.posts);
        return { ...current, posts: posts ?? current.posts, clickCounts: readCounts(s.clickCounts) };
      },
    },
  ),
);

/** Re-reads the stored posts (another window may have saved some), then merges server content. */
export async function reloadPostsFromStorageAndServer(): Promise<void> {
  await useContentPostStore.persist.rehydrate();
  await useContentPostStore.getState().hydrateFromApi();
}
