import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { HTTP_CACHE_PREFIX } from '@/shared/api';
import { CATALOG_CACHE_KEY, filterCatalog, useCatalogStore } from './catalogStore';
import { normalizeCatalogPlugin } from './catalogModel';

const record = (slug: string, extra: Record<string, unknown> = {}) => ({ slug, name: slug, type: 'LUT', ...extra });
const reply = (items: unknown[]) => new Response(JSON.stringify({ items, total: items.length }), { status: 200 });

function keepCopy(items: unknown[], savedAt = 1_700_000_000_000) {
  localStorage.setItem(
    HTTP_CACHE_PREFIX + CATALOG_CACHE_KEY,
    JSON.stringify({ etag: '', data: JSON.stringify({ items, total: items.length }), savedAt }),
  );
}

describe('catalogStore.fetchCatalog', () => {
  let fetchMock: ReturnType<typeof vi.fn>;
  beforeEach(() => {
    localStorage.clear();
    fetchMock = vi.fn();
    vi.stubGlobal('fetch', fetchMock);
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    useCatalogStore.setState({ plugins: [], catalogSource: 'loading', catalogError: null, catalogCachedAt: null });
  });
  afterEach(() => {
    vi.unstubAllGlobals();
    vi.restoreAllMocks();
  });

  it('takes a good reply, keeps a copy and shares one request between callers', async () => {
    fetchMock.mockResolvedValue(reply([record('a'), record('b')]));
    const s = useCatalogStore.getState();
    await Promise.all([s.fetchCatalog(), s.fetchCatalog(), s.fetchCatalog()]);
    expect(fetchMock).toHaveBeenCalledTimes(1);
    expect(String(fetchMock.mock.calls[0][0])).toMatch(/\/api\/v1\/plugins\?sort=name$/);
    const after = useCatalogStore.getState();
    expect(after.plugins.map((p) => p.id)).toEqual(['a', 'b']);
    expect(after.catalogSource).toBe('api');
    expect(JSON.parse(JSON.parse(localStorage.getItem(HTTP_CACHE_PREFIX + 'catalog')!).data).total).toBe(2);
  });

  it('retries once, then falls back to the kept copy with its time', async () => {
    keepCopy([record('a'), record('b'), record('c')]);
    fetchMock.mockRejectedValue(new TypeError('Failed to fetch'));
    await useCatalogStore.getState().fetchCatalog();
    expect(fetchMock).toHaveBeenCalledTimes(2);
    const s = useCatalogStore.getState();
    expect(s.plugins).toHaveLength(3);
    expect(s).toMatchObject({ catalogSource: 'fallback', catalogCachedAt: 1_700_000_000_000 });
    expect(s.catalogError).toBeTruthy();
    expect(console.warn).toHaveBeenCalledWith(expect.stringMatching(/^Catalog API attempt 1\/2 failed, retrying: /));
  });

  it.each([
    ['no copy', () => undefined],
    ['a copy that does not parse', () => localStorage.setItem(HTTP_CACHE_PREFIX + 'catalog', '{"data":"{not json","savedAt":1}')],
  ])('with %s two failures leave an empty list and the server error', async (_name, prepare) => {
    prepare();
    fetchMock.mockImplementation(async () => new Response(JSON.stringify({ error: { code: 'X', message: 'Catalogue offline' } }), { status: 503 }));
    await useCatalogStore.getState().fetchCatalog();
    expect(useCatalogStore.getState()).toMatchObject({ plugins: [], catalogSource: 'fallback', catalogCachedAt: null });
    expect(useCatalogStore.getState().catalogError).toContain('Catalogue offline');
  });

  // Offline means the server could not be reached; an answer that failed is the server's failure.
  it.each([
    ['no connection', () => Promise.reject(new TypeError('Failed to fetch')), true, 'Could not reach the server'],
    ['a 500 without a body', async () => new Response('', { status: 500 }), false, 'Request failed with status 500'],
    ['a 200 body that is not JSON', async () => new Response('<html>', { status: 200 }), false, 'SyntaxError'],
  ])('%s: offline is %s', async (_name, answer, offline, error) => {
    keepCopy([record('a')]);
    fetchMock.mockImplementation(answer);
    await useCatalogStore.getState().fetchCatalog();
    const s = useCatalogStore.getState();
    expect(s).toMatchObject({ catalogSource: 'fallback', catalogOffline: offline });
    expect(s.catalogError).toContain(error);
    fetchMock.mockResolvedValue(reply([record('a')]));
    await s.fetchCatalog();
    expect(useCatalogStore.getState().catalogOffline).toBe(false);
  });

  it('succeeds on the second attempt', async () => {
    fetchMock.mockRejectedValueOnce(new Error('reset')).mockResolvedValueOnce(reply([record('z')]));
    await useCatalogStore.getState().fetchCatalog();
    expect(useCatalogStore.getState()).toMatchObject({ catalogSource: 'api', catalogError: null });
  });
});

describe('filterCatalog', () => {
  const list = [
    record('b', { name: 'Beta', latestVersion: '9.0.0', tags: ['Film'] }),
    record('a', { name: 'alpha', type: 'DCTL', latestVersion: '10.0.0', category: 'look' }),
    record('c', { name: 'Gamma', type: 'POWERGRADE', description: 'film stills' }),
  ].map(normalizeCatalogPlugin);
  const base = { search: '', type: 'all', category: '', sort: 'name_asc' as const };

  it.each([
    [{}, ['a', 'b', 'c']],
    [{ sort: 'name_desc' }, ['c', 'b', 'a']],
    [{ sort: 'newest' }, ['a', 'b', 'c']],
    [{ sort: 'oldest' }, ['c', 'b', 'a']],
    [{ search: 'FILM' }, ['b', 'c']],
    [{ type: 'APP' }, ['c']],
    [{ category: 'look' }, ['a']],
  ])('%j gives %j', (filters, ids) => {
    expect(filterCatalog(list, { ...base, ...filters } as never).map((p) => p.id)).toEqual(ids);
  });
});
