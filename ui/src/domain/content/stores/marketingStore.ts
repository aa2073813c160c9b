// The marketing placements of the three positions, with the last cached
// reply of each as its fallback.
import { create } from 'zustand';
import { cachedMarketingItems, fetchMarketingItems, MARKETING_POSITIONS, type MarketingPosition } from '../api/contentApi';
import { apiErrorMessage as errorMessage } from '../../../shared/api';
import type { ContentSource } from './contentEntryStore';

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

const reduceAll = (items: unknown[]) => items.map(reducePlacement).filter((p): p is MarketingPlacement => p !== null);

interface PositionResult {
  placements: MarketingPlacement[];
  fellBack: boolean;
  error: string | null;
}

async function loadPosition(position: MarketingPosition): Promise<PositionResult> {
  try {
    const items = await fetchMarketingItems(position);
    if (items.length === 0) return { placements: [], fellBack: true, error: 'Marketing Placement API returned no active placements' };
    return { placements: reduceAll(items), fellBack: false, error: null };
  } catch (error) {
    const message = errorMessage(error, 'Unknown marketing placement API error');
    const cached = cachedMarketingItems(position);
    if (cached.length === 0) console.warn(`Marketing Placement API unavailable, no cached placements: ${message}`);
    return { placements: reduceAll(cached), fellBack: true, error: message };
  }
}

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
    const byPosition = Object.fromEntries(MARKETING_POSITIONS.map((p, i) => [p, results[i].placements])) as Record<
      MarketingPosition,
      MarketingPlacement[]
    >;
    set({
      placements: results.flatMap((r) => r.placements),
      placementsByPosition: byPosition,
      marketingSource: results.some((r) => r.fellBack) ? 'fallback' : 'api',
      marketingError: results.find((r) => r.error)?.error ?? null,
    });
  },
}));
