// The catalogue store: the plugins the API server offers, with the last good
// reply kept for offline starts. One fetch at a time; a failed fetch falls
// back to the kept copy.
import { create } from 'zustand';
import { apiGet, apiPaths, apiTimeouts, isUnreachable, readCachedData, readCachedEntry, writeCachedData } from '@/shared/api';
import { afterNextPaint } from '@/shared/lib/afterPaint';
import { compareVersions, normalizeCatalogPlugin, type CatalogPlugin } from './catalogModel';

export const CATALOG_CACHE_KEY = 'catalog';

export type CatalogSort = 'name_asc' | 'name_desc' | 'newest' | 'oldest' | 'type';

export interface CatalogFilters {
  search: string;
  type: string;
  category: string;
  sort: CatalogSort;
}

export interface CatalogState {
  plugins: CatalogPlugin[];
  filters: CatalogFilters;
  catalogSource: 'loading' | 'api' | 'fallback';
  catalogError: string | null;
  /** The last fetch failed because the server could not be reached (not because it answered with a failure). */
  catalogOffline: boolean;
  catalogCachedAt: number | null;
  fetchCatalog: () => Promise<void>;
  setFilter: <K extends keyof CatalogFilters>(key: K, value: CatalogFilters[K]) => void;
  search: (text: string) => void;
  setTypeFilter: (type: string) => void;
  setCategoryFilter: (category: string) => void;
  setSort: (sort: CatalogSort) => void;
  getFilteredPlugins: () => CatalogPlugin[];
  addPlugin: (plugin: CatalogPlugin) => void;
  updatePlugin: (id: string, changes: Partial<CatalogPlugin>) => void;
  removePlugin: (id: string) => void;
}

interface CachedCatalog {
  items?: unknown;
  total?: number;
}

const normalizeAll = (items: unknown[]): CatalogPlugin[] =>
  items.map((item) => ({ ...normalizeCatalogPlugin(item), source: 'system' as const }));

function seedFromCache(): CatalogPlugin[] {
  const cached = readCachedData<CachedCatalog>(CATALOG_CACHE_KEY);
  return cached && Array.isArray(cached.items) ? normalizeAll(cached.items) : [];
}

function failureText(error: unknown): string {
  if (error instanceof Error && error.message) return error.message;
  if (typeof error === 'object' && error !== null && typeof (error as { message?: unknown }).message === 'string') {
    return (error as { message: string }).message || 'Unknown error';
  }
  return 'Unknown error';
}

function catalogPath(filters: CatalogFilters): string {
  const query = new URLSearchParams();
  if (filters.search) query.set('search', filters.search);
  if (filters.type !== 'all') query.set('type', filters.type);
  if (filters.category) query.set('category', filters.category);
  if (filters.sort === 'name_asc') query.set('sort', 'name');
  const text = query.toString();
  return text ? `${apiPaths.plugins}?${text}` : apiPaths.plugins;
}

/** Filters and sorts records as the store's filters say. */
export function filterCatalog(plugins: CatalogPlugin[], filters: CatalogFilters): CatalogPlugin[] {
  const needle = filters.search.toLowerCase();
  const list = plugins.filter(
    (p) =>
      (!needle ||
        p.name.toLowerCase().includes(needle) ||
        p.description.toLowerCase().includes(needle) ||
        p.tags.some((tag) => tag.toLowerCase().includes(needle))) &&
      (filters.type === 'all' || p.type === filters.type) &&
      (!filters.category || p.category === filters.category),
  );
  const byName = (a: CatalogPlugin, b: CatalogPlugin) => a.name.localeCompare(b.name);
  const order: Record<CatalogSort, (a: CatalogPlugin, b: CatalogPlugin) => number> = {
    name_asc: byName,
    name_desc: (a, b) => byName(b, a),
    newest: (a, b) => compareVersions(b.latestVersion, a.latestVersion),
    oldest: (a, b) => compareVersions(a.latestVersion, b.latestVersion),
    type: (a, b) => a.type.localeCompare(b.type),
  };
  return list.sort(order[filters.sort]);
}

let inFlight: Promise<void> | null = null;

export const useCatalogStore = create<CatalogState>()((set, get) => ({
  plugins: seedFromCache(),
  filters: { search: '', type: 'all', category: '', sort: 'name_asc' },
  catalogSource: 'loading',
  catalogError: null,
  catalogOffline: false,
  catalogCachedAt: null,

  fetchCatalog() {
    if (inFlight) return inFlight;
    const run = async () => {
      set({ catalogSource: 'loading', catalogError: null });
      const path = catalogPath(get().filters);
      let message = 'Unknown error';
      let offline = false;
      for (let attempt = 1; attempt <= apiTimeouts.pluginsAttempts; attempt++) {
        try {
          const reply = await apiGet<{ items?: unknown }>(path, { timeoutMs: apiTimeouts.plugins });
          const items = Array.isArray(reply?.items) ? reply.items : [];
          set({ plugins: normalizeAll(items), catalogSource: 'api', catalogError: null, catalogOffline: false, catalogCachedAt: Date.now() });
          // Writing the copy of a large catalogue holds the page for a while
          // (it is text in local storage): the new list paints first.
          await afterNextPaint();
          writeCachedData(CATALOG_CACHE_KEY, { items, total: items.length });
          return;
        } catch (error) {
          message = failureText(error);
          offline = isUnreachable(error);
          if (attempt < apiTimeouts.pluginsAttempts) {
            console.warn(`Catalog API attempt ${attempt}/${apiTimeouts.pluginsAttempts} failed, retrying: ${message}`);
          }
        }
      }
      console.warn(`Catalog API unavailable, falling back to cached catalog: ${message}`);
      const cached = readCachedEntry<CachedCatalog>(CATALOG_CACHE_KEY);
      const items = cached && Array.isArray(cached.data.items) ? cached.data.items : [];
      set({
        plugins: normalizeAll(items),
        catalogSource: 'fallback',
        catalogError: message,
        catalogOffline: offline,
        catalogCachedAt: items.length > 0 && cached ? cached.savedAt : null,
      });
    };
    inFlight = run().finally(() => {
      inFlight = null;
    });
    return inFlight;
  },

  setFilter: (key, value) => set((s) => ({ filters: { ...s.filters, [key]: value } })),
  search: (text) => get().setFilter('search', text),
  setTypeFilter: (type) => get().setFilter('type', type),
  setCategoryFilter: (category) => get().setFilter('category', category),
  setSort: (sort) => get().setFilter('sort', sort),
  getFilteredPlugins: () => filterCatalog(get().plugins, get().filters),

  addPlugin: (plugin) => set((s) => ({ plugins: [{ ...plugin, source: 'admin' }, ...s.plugins] })),
  updatePlugin: (id, changes) =>
    set((s) => ({
      plugins: s.plugins.map((p) => (p.id === id ? { ...p, ...changes, id: p.id, source: p.source ?? 'system' } : p)),
    })),
  removePlugin: (id) => set((s) => ({ plugins: s.plugins.filter((p) => p.id !== id) })),
}));
