// The raw content entries, kept for the shell's refresh; the fallback is the
// last cached reply.
import { create } from 'zustand';
import { cachedContentEntryItems, fetchContentEntryItems } from '../api/contentApi';
import { loadCachedList, type ContentSource } from './cachedListLoad';

export type { ContentSource };

export interface ContentEntrySummary {
  id: string;
  title: string;
  summary: string;
  type: string;
  targetUrl: string;
  isPublished: boolean;
  sortOrder: number;
}

export function summariseEntry(entry: unknown): ContentEntrySummary | null {
  if (!entry || typeof entry !== 'object') return null;
  const e = entry as Record<string, unknown>;
  if (typeof e.slug !== 'string') return null;
  const text = (v: unknown) => (typeof v === 'string' ? v : '');
  return {
    id: e.slug,
    title: text(e.title),
    summary: text(e.summary),
    type: text(e.type),
    targetUrl: text(e.targetUrl),
    isPublished: e.isPublished === true,
    sortOrder: typeof e.sortOrder === 'number' ? e.sortOrder : 100,
  };
}

interface ContentEntryState {
  entries: ContentEntrySummary[];
  contentSource: ContentSource;
  contentError: string | null;
  fetchContentEntries(): Promise<void>;
}

export const useContentEntryStore = create<ContentEntryState>()((set) => ({
  entries: [],
  contentSource: 'loading',
  contentError: null,
  fetchContentEntries: async () => {
    set({ contentSource: 'loading' });
    const { items, fellBack, error } = await loadCachedList({
      fetch: fetchContentEntryItems,
      cached: cachedContentEntryItems,
      reduce: summariseEntry,
      emptyError: 'Content API returned no published content entries',
      unknownError: 'Unknown content API error',
      nothingCachedWarning: 'Content Entry API unavailable, no cached content',
    });
    set({ entries: items, contentSource: fellBack ? 'fallback' : 'api', contentError: error });
  },
}));
