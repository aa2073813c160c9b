import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

type Reply = { status?: number; body?: unknown; etag?: string } | Error;
// What a request that got no reply says.
const UNREACHABLE = 'Could not reach the server. Check your internet connection and try again.';

// The server as the page's fetch sees it: one reply queue per path prefix.
function serveFetch(routes: Record<string, Reply | (() => Reply)>) {
  const calls: string[] = [];
  vi.stubGlobal('fetch', async (input: string) => {
    const url = String(input);
    calls.push(url);
    const key = Object.keys(routes).find((k) => url.includes(k));
    const route = key ? routes[key] : new Error('offline');
    const reply = typeof route === 'function' ? route() : route;
    if (reply instanceof Error) throw reply;
    const headers = new Headers(reply.etag ? { ETag: reply.etag } : {});
    return new Response(reply.body === undefined ? null : JSON.stringify(reply.body), { status: reply.status ?? 200, headers });
  });
  return calls;
}

async function loadStores() {
  vi.resetModules();
  return import('../index');
}

const entry = (slug: string, extra: Record<string, unknown> = {}) => ({
  slug,
  title: 'Server ' + slug,
  summary: 's',
  type: 'news',
  targetUrl: 'https://docs.test/' + slug,
  isPublished: true,
  ...extra,
});

beforeEach(() => {
  localStorage.clear();
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});
afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('posts store', () => {
  it('starts with the built-in posts and puts one server entry first', async () => {
    const { useContentPostStore, hubDemoContent } = await loadStores();
    expect(useContentPostStore.getState().posts.map((p) => p.id)).toEqual(hubDemoContent().map((p) => p.id));
    serveFetch({ '/content-entries': { body: { items: [entry('one')] } } });
    await useContentPostStore.getState().hydrateFromApi();
    const ids = useContentPostStore.getState().posts.map((p) => p.id);
    expect(ids[0]).toBe('one');
    expect(ids.slice(1)).toEqual(hubDemoContent().map((p) => p.id));
  });

  it('keeps the local posts when the server has nothing or fails', async () => {
    const { useContentPostStore } = await loadStores();
    const before = useContentPostStore.getState().posts;
    serveFetch({ '/content-entries': { body: { items: [] } } });
    await useContentPostStore.getState().hydrateFromApi();
    expect(useContentPostStore.getState().posts).toBe(before);
    expect(useContentPostStore.getState().contentError).toBe('Content API returned no entries');
    serveFetch({ '/content-entries': { status: 503, body: { error: { code: 'X', message: 'down' } } } });
    await useContentPostStore.getState().hydrateFromApi();
    expect(useContentPostStore.getState().posts).toBe(before);
    expect(console.warn).toHaveBeenCalledWith(expect.stringContaining('Content Post API unavailable, keeping local posts: '));
  });

  it('stores every change under its key and version, without imageSrcDirty', async () => {
    const { useContentPostStore } = await loadStores();
    useContentPostStore.getState().updatePost('getting-started', { title: 'Mine', imageSrcDirty: true });
    useContentPostStore.getState().incrementClickCount('getting-started');
    const stored = JSON.parse(localStorage.getItem('kivo-content-posts')!);
    expect(stored.version).toBe(10);
    const mine = stored.state.posts.find((p: { id: string }) => p.id === 'getting-started');
    expect(mine.title).toBe('Mine');
    expect(mine).not.toHaveProperty('imageSrcDirty');
    expect(stored.state.clickCounts).toEqual({ 'getting-started': 1 });
  });

  it('takes over a state of another version and bounds stored bodies', async () => {
    const deep: Record<string, unknown> = { type: 'paragraph', text: 'x' };
    let nested = deep;
    for (let i = 0; i < 50; i++) nested = { type: 'columns', columns: [[nested]] };
    localStorage.setItem(
      'kivo-content-posts',
      JSON.stringify({
        version: 7,
        state: { posts: [{ id: 'old', title: 'Old', imageSrcDirty: true, blocks: [nested] }, 'junk'], clickCounts: { old: 2, bad: 'x' } },
      }),
    );
    const { useContentPostStore } = await loadStores();
    const { posts, clickCounts } = useContentPostStore.getState();
    expect(posts.map((p) => p.id)).toEqual(['old']);
    expect(posts[0]).not.toHaveProperty('imageSrcDirty');
    expect(JSON.stringify(posts[0].blocks)).toContain('Content past this point was left out');
    expect(clickCounts).toEqual({ old: 2 });
  });

  it('re-reads the stored posts before merging, so drafts saved by another window survive', async () => {
    const { useContentPostStore, reloadPostsFromStorageAndServer } = await loadStores();
    const other = JSON.parse(localStorage.getItem('kivo-content-posts') ?? 'null') ?? {
      version: 10,
      state: { posts: useContentPostStore.getState().posts, clickCounts: {} },
    };
    other.state.posts.unshift({ ...other.state.posts[0], id: 'draft-content-15', title: 'Other window draft', status: 'draft' });
    localStorage.setItem('kivo-content-posts', JSON.stringify(other));
    serveFetch({ '/content-entries': { body: { items: [entry('one')] } } });
    await reloadPostsFromStorageAndServer();
    const ids = useContentPostStore.getState().posts.map((p) => p.id);
    expect(ids).toContain('draft-content-15');
    expect(ids[0]).toBe('one');
  });
});

describe('content and marketing caches', () => {
  it('fall back to the last cached reply and report the first error by position', async () => {
    const { useContentEntryStore, useMarketingStore } = await loadStores();
    serveFetch({
      '/content-entries': { body: { items: [entry('a', { sortOrder: 5 })] }, etag: '"e1"' },
      'position=catalog_top': { body: { items: [{ placementKey: 'k1', position: 'catalog_top', title: 'T', isActive: true }] }, etag: '"m1"' },
      'position=content_feed': { body: { items: [] } },
      'position=sidebar': new Error('offline'),
    });
    await useContentEntryStore.getState().fetchContentEntries();
    expect(useContentEntryStore.getState()).toMatchObject({ contentSource: 'api', entries: [{ id: 'a', sortOrder: 5, isPublished: true }] });
    await useMarketingStore.getState().fetchMarketingPlacements();
    expect(useMarketingStore.getState()).toMatchObject({
      marketingSource: 'fallback',
      marketingError: 'Marketing Placement API returned no active placements',
      placements: [{ id: 'k1', position: 'catalog_top' }],
    });
    expect(useMarketingStore.getState().placementsByPosition.catalog_top).toHaveLength(1);

    serveFetch({});
    await useContentEntryStore.getState().fetchContentEntries();
    expect(useContentEntryStore.getState()).toMatchObject({ contentSource: 'fallback', contentError: UNREACHABLE, entries: [{ id: 'a' }] });
    await useMarketingStore.getState().fetchMarketingPlacements();
    expect(useMarketingStore.getState()).toMatchObject({ marketingSource: 'fallback', marketingError: UNREACHABLE, placements: [{ id: 'k1' }] });
    expect(console.warn).toHaveBeenCalledWith(`Marketing Placement API unavailable, no cached placements: ${UNREACHABLE}`);
  });

  it('reports an empty content reply', async () => {
    const { useContentEntryStore } = await loadStores();
    serveFetch({ '/content-entries': { body: { items: [] } } });
    await useContentEntryStore.getState().fetchContentEntries();
    expect(useContentEntryStore.getState()).toMatchObject({ contentSource: 'fallback', contentError: 'Content API returned no published content entries', entries: [] });
  });
});

describe('syncPostToServer', () => {
  it('creates, updates or unpublishes the entry of a post', async () => {
    const { syncPostToServer, hubDemoContent } = await loadStores();
    const sent: { method: string; url: string; body: unknown }[] = [];
    let list: unknown[] = [];
    vi.stubGlobal('fetch', async (url: string, init: RequestInit) => {
      sent.push({ method: init.method ?? 'GET', url, body: init.body ? JSON.parse(String(init.body)) : undefined });
      const body = init.method === 'GET' ? { items: list } : { item: {} };
      return new Response(JSON.stringify(body), { status: 200 });
    });
    const post = { ...hubDemoContent()[2], notionUrl: 'https://docs.test/gs' };
    expect(await syncPostToServer(post)).toEqual({ synced: true, reason: '' });
    expect(sent[1]).toMatchObject({ method: 'POST', body: { slug: 'getting-started', targetUrl: 'https://docs.test/gs' } });

    list = [{ id: 'srv/1', slug: 'getting-started' }];
    sent.length = 0;
    expect((await syncPostToServer(post)).synced).toBe(true);
    expect(sent[1]).toMatchObject({ method: 'PATCH' });
    expect(sent[1].url).toMatch(/\/admin\/content-entries\/srv%2F1$/);

    sent.length = 0;
    expect(await syncPostToServer({ ...post, notionUrl: '' })).toEqual({ synced: true, reason: 'Taken off the Hub (no valid target address)' });
    expect(sent[1]).toMatchObject({ method: 'PATCH', body: { isPublished: false } });

    list = [];
    expect(await syncPostToServer({ ...post, notionUrl: '' })).toEqual({ synced: false, reason: 'No valid Notion or external link address — kept here only' });
    vi.stubGlobal('fetch', async () => {
      throw new TypeError('connection refused');
    });
    const failed = await syncPostToServer(post);
    expect(failed.synced).toBe(false);
    expect(failed.reason).toBe(UNREACHABLE);
  });
});
