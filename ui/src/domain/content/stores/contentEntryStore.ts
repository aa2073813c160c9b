// The raw content entries, kept for the shell's refresh; the fallback is the
// last cached reply.
import { create } from 'zustand';
import { cachedContentEntryItems, fetchContentEntryItems } from '../api/contentApi';
import { apiErrorMessage as errorMessage } from '../../../shared/api';

export type ContentSource = 'loading' | 'api' | 'fallback';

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

const summarise = (items: unknown[]) => items.map(summariseEntry).filter((e): e is ContentEntrySummary => e !== null);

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
    try {
      const items = await fetchContentEntryItems();
      if (items.length === 0) {
        set({ entries: [], contentSource: 'fallback', contentError: 'Content API returned no published content entries' });
        return;
      }
      set({ entries: summarise(items), contentSource: 'api', contentError: null });
    } catch (error) {
      const message = errorMessage(error, 'Unknown content API error');
      const cached = cachedContentEntryItems();
      if (cached.length === 0) console.warn(`Content Entry API unavailable, no cached content: ${message}`);
      set({ entries: summarise(cached), contentSource: 'fallback', contentError: message });
    }
  },
}));
