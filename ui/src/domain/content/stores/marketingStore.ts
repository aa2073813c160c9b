// The marketing placements of the three positions, with the last cached
// reply of each as its fallback.
import { create } from 'zustand';
import { cachedMarketingItems, fetchMarketingItems, MARKETING_POSITIONS, type MarketingPosition } from '../api/contentApi';
import { loadCachedList, type CachedListLoad, type ContentSource } from './cachedListLoad';

export interface MarketingPlacement {
  id: string;
  title: string;
  subtitle: string;
  imageUrl: string;
  targetUrl: string;
  position: string;
  isActive: boolean;
  sortOrder: number;
}

function reducePlacement(value: unknown): MarketingPlacement | null {
  if (!value || typeof value !== 'object') return null;
  const p = value as Record<string, unknown>;
  if (typeof p.placementKey !== 'string') return null;
  const text = (v: unknown) => (typeof v === 'string' ? v : '');
  return {
    id: p.placementKey,
    title: text(p.title),
    subtitle: text(p.subtitle),
    imageUrl: text(p.imageUrl),
    targetUrl: text(p.targetUrl),
    position: text(p.position),
    isActive: p.isActive === true,
    sortOrder: typeof p.sortOrder === 'number' ? p.sortOrder : 0,
  };
}

const loadPosition = (position: MarketingPosition): Promise<CachedListLoad<MarketingPlacement>> =>
  loadCachedList({
    fetch: () => fetchMarketingItems(position),
    cached: () => cachedMarketingItems(position),
    reduce: reducePlacement,
    emptyError: 'Marketing Placement API returned no active placements',
    unknownError: 'Unknown marketing placement API error',
    nothingCachedWarning: 'Marketing Placement API unavailable, no cached placements',
  });

interface MarketingState {
  placements: MarketingPlacement[];
  placementsByPosition: Record<MarketingPosition, MarketingPlacement[]>;
  marketingSource: ContentSource;
  marketingError: string | null;
  fetchMarketingPlacements(): Promise<void>;
}

export const useMarketingStore = create<MarketingState>()((set) => ({
  placements: [],
  placementsByPosition: { catalog_top: [], content_feed: [], sidebar: [] },
  marketingSource: 'loading',
  marketingError: null,
  fetchMarketingPlacements: async () => {
    set({ marketingSource: 'loading' });
    const results = await Promise.all(MARKETING_POSITIONS.map(loadPosition));
    const byPosition = Object.fromEntries(MARKETING_POSITIONS.map((p, i) => [p, results[i].items])) as Record<
      MarketingPosition,
      MarketingPlacement[]
    >;
    set({
      placements: results.flatMap((r) => r.items),
      placementsByPosition: byPosition,
      marketingSource: results.some((r) => r.fellBack) ? 'fallback' : 'api',
      marketingError: results.find((r) => r.error)?.error ?? null,
    });
  },
}));
