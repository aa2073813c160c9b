// apiFetch, the ETag cache and usage events against the stand-in API server.
import { afterAll, beforeAll, beforeEach, describe, expect, test, vi } from 'vitest';
import { waitFor } from '@testing-library/react';
// @ts-expect-error -- plain JavaScript test server outside the page's sources
import { startApiServer } from '../../../../tests/fakes/api-server/server.mjs';
// @ts-expect-error -- plain JavaScript test server outside the page's sources
import { etagReply, reply } from '../../../../tests/fakes/api-server/router.mjs';
import {
  HTTP_CACHE_PREFIX,
  apiErrorMessage,
  apiFetch,
  apiGet,
  apiPost,
  fetchWithEtagCache,
  handleTerminalBlockedCode,
  readCachedData,
  readCachedEntry,
  registerAuthCallbacks,
  remoteFetch,
  sendUsageEvent,
  writeCachedData,
} from '.';
import { setLang } from '@/shared/i18n';
import { createServer } from 'node:net';

const unreachable = 'Could not reach the server. Check your internet connection and try again.';
/** An origin on a loopback port nothing listens on. */
const closedOrigin = () =>
  new Promise<string>((resolve) => {
    const server = createServer().listen(0, '127.0.0.1', () => {
      const { port } = server.address() as { port: number };
      server.close(() => resolve(`http://127.0.0.1:${port}`));
    });
  });

/* eslint-disable @typescript-eslint/no-explicit-any */
let api: any;
let token: string | null = null;
const calls = { clear: 0, expired: 0, terminal: [] as string[] };
let cachedData: { items: unknown[] } = { items: [1, 2, 3] };
let cachedHits: Array<string | undefined> = [];

beforeAll(async () => {
  api = await startApiServer();
  vi.stubEnv('VITE_KIVO_API_BASE_URL', `${api.origin}/`);
  api.router.get('/api/v1/test/ok', () => ({ ok: true }));
  api.router.get('/api/v1/test/echo-auth', (ctx: any) => ({ auth: ctx.headers.authorization ?? null, type: ctx.headers['content-type'] ?? null }));
  api.router.post('/api/v1/test/echo-body', (ctx: any) => ({ got: ctx.body, type: ctx.headers['content-type'] }));
  api.router.get('/api/v1/test/cached', (ctx: any) => {
    cachedHits.push(ctx.headers['if-none-match']);
    return etagReply(ctx, cachedData);
  });
  api.router.get('/api/v1/test/not-modified', () => reply(304, null));
});

afterAll(async () => {
  vi.unstubAllEnvs();
  await api.close();
});

beforeEach(() => {
  api.state.clearFaults();
  token = null;
  calls.clear = 0;
  calls.expired = 0;
  calls.terminal = [];
  registerAuthCallbacks(
    () => token,
    () => {
      calls.clear += 1;
      token = null;
    },
    () => {
      calls.expired += 1;
    },
    (code) => calls.terminal.push(code),
  );
  window.localStorage.clear();
});

async function thrown(promise: Promise<unknown>): Promise<any> {
  try {
    await promise;
  } catch (error) {
    return error;
  }
  throw new Error('expected a rejection');
}

describe('apiFetch', () => {
  const longPath = `/api/v1/test/${'x'.repeat(100)}`;
  const cases: Array<{ name: string; path: string; fault?: object; options?: object; expect: object | RegExp | undefined }> = [
    {
      name: 'an error body keeps the server code and message',
      path: '/api/v1/test/ok',
      fault: { status: 500, body: { error: { code: 'X', message: 'Y' } } },
      expect: { code: 'X', message: 'Y', status: 500 },
    },
    {
      name: 'a plain-text error body falls back to UNKNOWN_ERROR',
      path: '/api/v1/test/ok',
      fault: { status: 500, body: 'upstream exploded', contentType: 'text/plain' },
      expect: { code: 'UNKNOWN_ERROR', message: 'Request failed with status 500', status: 500 },
    },
    {
      name: 'an error object with only a code keeps the default message',
      path: '/api/v1/test/ok',
      fault: { status: 418, body: { error: { code: 'TEAPOT' } } },
      expect: { code: 'TEAPOT', message: 'Request failed with status 418', status: 418 },
    },
    {
      name: 'an unknown route answers the server error shape',
      path: '/api/v1/test/missing',
      expect: { code: 'NOT_FOUND', message: 'No route for GET /api/v1/test/missing', status: 404 },
    },
    {
      name: 'a 2xx body that is not JSON is a network error',
      path: '/api/v1/test/ok',
      fault: { status: 200, body: '<html>', contentType: 'text/html' },
      expect: /^NETWORK_ERROR .*SyntaxError: .* \[GET \/api\/v1\/test\/ok\]$/,
    },
    {
      name: 'a request over its time limit is a network error naming method and path',
      path: '/api/v1/test/ok',
      fault: { delayMs: 400 },
      options: { timeoutMs: 50 },
      expect: /^NETWORK_ERROR TimeoutError: No reply within 50 ms \[GET \/api\/v1\/test\/ok\]$/,
    },
    {
      name: 'a dropped connection is a network error',
      path: '/api/v1/test/ok',
      fault: { drop: true },
      options: { method: 'DELETE' },
      expect: /^NETWORK_ERROR TypeError: fetch failed.* \[DELETE \/api\/v1\/test\/ok\]$/,
    },
    {
      name: 'a path over 80 characters is cut in the message',
      path: longPath,
      fault: { drop: true },
      expect: new RegExp(`\\[GET ${longPath.slice(0, 80).replace(/\//g, '\\/')}\\]$`),
    },
  ];

  test.each(cases)('$name', async ({ path, fault, options, expect: wanted }) => {
    if (fault) api.state.inject((options as { method?: string } | undefined)?.method ?? 'GET', path, fault);
    const error = await thrown(apiFetch(path, options));
    if (wanted instanceof RegExp) {
      expect(error.status).toBe(0);
      // Without a reply, the message says so in the interface's language; the detail names what failed.
      expect(`${error.code} ${error.detail ?? error.message}`).toMatch(wanted);
      expect(error.message === unreachable).toBe(!error.answered);
    } else {
      expect(error).toEqual(wanted);
    }
  });

  test('204 gives nothing; JSON replies are parsed; the caller abort ends the request', async () => {
    expect(await apiPost('/api/v1/track', { event: 'x' })).toBeUndefined();
    expect(await apiGet('/api/v1/test/ok')).toEqual({ ok: true });
    api.state.inject('GET', '/api/v1/test/ok', { delayMs: 300, times: 1 });
    const controller = new AbortController();
    const pending = apiGet('/api/v1/test/ok', { signal: controller.signal });
    controller.abort();
    const error = await thrown(pending);
    expect([error.code, error.status]).toEqual(['NETWORK_ERROR', 0]);
  });

  // Every remote call goes through remoteFetch: the shared client, the cached
  // content, the sign-in calls, the console's uploads and the downloads.
  test.each([
    ['en', unreachable],
    ['zh', '无法连接服务器。请检查网络连接后重试。'],
  ])('with no server to reach, the failure says so in the interface language (%s)', async (lang, text) => {
    setLang(lang as 'en' | 'zh');
    try {
      const closed = await closedOrigin();
      await expect(remoteFetch(`${closed}/api/v1/x`, { method: 'POST' })).rejects.toEqual({
        code: 'NETWORK_ERROR',
        status: 0,
        message: text,
        detail: expect.stringMatching(/ \[POST \/api\/v1\/x\]$/),
      });
    } finally {
      setLang('en');
    }
  });

  test('headers: bearer when signed in, none with noAuth, JSON type only with a body, caller headers win', async () => {
    token = 'tok-1';
    expect(await apiGet('/api/v1/test/echo-auth')).toEqual({ auth: 'Bearer tok-1', type: null });
    expect(await apiGet('/api/v1/test/echo-auth', { noAuth: true })).toEqual({ auth: null, type: null });
    expect(await apiGet('/api/v1/test/echo-auth', { headers: { Authorization: 'Bearer other' } })).toMatchObject({ auth: 'Bearer other' });
    expect(await apiPost('/api/v1/test/echo-body', { a: 1 })).toEqual({ got: { a: 1 }, type: 'application/json' });
  });

  test('401 for the current token signs out and reports expiry; for a changed token it is only thrown', async () => {
    api.state.inject('GET', '/api/v1/test/ok', { status: 401, code: 'UNAUTHORIZED', message: 'Expired' });
    token = 'tok-a';
    expect(await thrown(apiGet('/api/v1/test/ok'))).toEqual({ code: 'UNAUTHORIZED', message: 'Expired', status: 401 });
    expect([calls.clear, calls.expired, token]).toEqual([1, 1, null]);

    token = 'tok-b';
    api.state.inject('GET', '/api/v1/test/echo-auth', { delayMs: 100, status: 401 });
    const pending = thrown(apiGet('/api/v1/test/echo-auth'));
    token = 'tok-c'; // signed in again while the request ran
    expect((await pending).status).toBe(401);
    expect([calls.clear, calls.expired, token]).toEqual([1, 1, 'tok-c']);

    token = null;
    await thrown(apiGet('/api/v1/test/ok'));
    expect(calls.clear).toBe(1); // no token was sent
  });

  test('ACCOUNT_DISABLED reports the terminal code once per token', async () => {
    api.state.inject('GET', '/api/v1/test/ok', { status: 403, code: 'ACCOUNT_DISABLED', message: 'Disabled' });
    token = 'tok-d';
    await thrown(apiGet('/api/v1/test/ok'));
    await thrown(apiGet('/api/v1/test/ok'));
    handleTerminalBlockedCode('ACCOUNT_DISABLED', 'tok-d');
    expect(calls.terminal).toEqual(['ACCOUNT_DISABLED']);
    handleTerminalBlockedCode('ACCOUNT_DISABLED', 'stale-token');
    token = 'tok-e';
    await thrown(apiGet('/api/v1/test/ok'));
    expect(calls.terminal).toEqual(['ACCOUNT_DISABLED', 'ACCOUNT_DISABLED']);
    api.state.inject('GET', '/api/v1/test/echo-auth', { status: 403, code: 'FORBIDDEN' });
    await thrown(apiGet('/api/v1/test/echo-auth'));
    expect(calls.terminal).toHaveLength(2);
  });

  test('apiErrorMessage reads exceptions, error objects and falls back', () => {
    expect(apiErrorMessage(new Error('boom'), 'fb')).toBe('boom');
    expect(apiErrorMessage({ code: 'X', message: 'from server', status: 500 }, 'fb')).toBe('from server');
    expect(apiErrorMessage({ message: '' }, 'fb')).toBe('fb');
    expect(apiErrorMessage('text', 'fb')).toBe('fb');
  });
});

describe('ETag cache', () => {
  test('a fresh entry is revalidated: 304 reuses it without renewing savedAt; a new ETag replaces it', async () => {
    cachedHits = [];
    cachedData = { items: [1] };
    expect(await fetchWithEtagCache('t1', '/api/v1/test/cached')).toEqual({ items: [1] });
    const first = readCachedEntry('t1');
    expect(first?.data).toEqual({ items: [1] });
    expect(await fetchWithEtagCache('t1', '/api/v1/test/cached')).toEqual({ items: [1] });
    expect(readCachedEntry('t1')?.savedAt).toBe(first?.savedAt);
    expect(cachedHits[0]).toBeUndefined();
    expect(cachedHits[1]).toMatch(/^".+"$/);

    cachedData = { items: [2] };
    expect(await fetchWithEtagCache('t1', '/api/v1/test/cached')).toEqual({ items: [2] });
    expect(readCachedData('t1')).toEqual({ items: [2] });
  });

  test('an entry older than 24 hours is fetched anew without If-None-Match', async () => {
    cachedHits = [];
    cachedData = { items: ['new'] };
    const old = Date.now() - 25 * 3600 * 1000;
    window.localStorage.setItem(`${HTTP_CACHE_PREFIX}t2`, JSON.stringify({ etag: 'whatever', data: '{"items":["old"]}', savedAt: old }));
    expect(await fetchWithEtagCache('t2', '/api/v1/test/cached')).toEqual({ items: ['new'] });
    expect(cachedHits).toEqual([undefined]);
    expect(readCachedEntry('t2')!.savedAt).toBeGreaterThan(old);
  });

  test('304 without an entry and error statuses throw; a time-out passes through', async () => {
    await expect(fetchWithEtagCache('t3', '/api/v1/test/not-modified')).rejects.toThrow('Request failed with status 304');
    api.state.inject('GET', '/api/v1/test/cached', { status: 503 });
    await expect(fetchWithEtagCache('t3', '/api/v1/test/cached')).rejects.toThrow('Request failed with status 503');
    api.state.clearFaults();
    api.state.inject('GET', '/api/v1/test/cached', { delayMs: 300 });
    await expect(fetchWithEtagCache('t3', '/api/v1/test/cached', 30)).rejects.toMatchObject({
      code: 'NETWORK_ERROR',
      message: unreachable,
      detail: expect.stringMatching(/30 ms/),
    });
  });

  test('unreadable entries read as none; writeCachedData stores JSON text with an empty ETag', () => {
    const bad = [['b1', '{not json'], ['b2', JSON.stringify({ etag: '', data: 5, savedAt: 1 })], ['b3', JSON.stringify({ etag: '', data: '[1]', savedAt: 'x' })]];
    for (const [key, text] of bad) window.localStorage.setItem(HTTP_CACHE_PREFIX + key, text);
    expect(readCachedData('b1')).toBeNull();
    expect(readCachedData('b2')).toBeNull();
    expect(readCachedData('b3')).toEqual([1]);
    expect(readCachedEntry('b3')).toBeNull();
    writeCachedData('catalog', { plugins: [] });
    const stored = JSON.parse(window.localStorage.getItem(`${HTTP_CACHE_PREFIX}catalog`)!);
    expect(stored).toMatchObject({ etag: '', data: '{"plugins":[]}' });
    expect(readCachedEntry('catalog')!.ageMs).toBeGreaterThanOrEqual(0);
  });
});

test('usage events carry the event, its fields and the time; bearer only when signed in', async () => {
  api.state.events.length = 0;
  token = 'tok-z';
  sendUsageEvent('app_action', { action: 'navigate-hub' });
  await waitFor(() => expect(api.state.events).toHaveLength(1));
  const [event] = api.state.events;
  expect(event.body).toMatchObject({ event: 'app_action', action: 'navigate-hub' });
  expect(Object.keys(event.body)).toEqual(['event', 'action', 'ts']);
  expect(new Date(event.body.ts).toISOString()).toBe(event.body.ts);
  expect(event.bearer).toBe(true);
  expect(JSON.stringify(event.body)).not.toContain('tok-z');
  api.state.inject('POST', '/api/v1/track', { drop: true });
  expect(() => sendUsageEvent('app_launch')).not.toThrow();
});
