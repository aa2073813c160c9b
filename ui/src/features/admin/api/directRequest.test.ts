// The direct requests' outcome against the stand-in: error objects from the
// server's body, a timed-out or unreachable server as NETWORK_ERROR, and a
// 401 that leaves the session alone.
import { afterAll, beforeAll, describe, expect, test, vi } from 'vitest';
// @ts-expect-error -- plain JavaScript test server outside the page's sources
import { startApiServer } from '../../../../../tests/fakes/api-server/server.mjs';
import { registerAuthCallbacks } from '@/shared/api';
import { directRequest, fetchCsvText } from './directRequest';

interface StandIn {
  origin: string;
  state: { inject: (method: string, path: string, fault: Record<string, unknown>) => () => void };
  close: () => Promise<void>;
}

let api: StandIn;
let token: string | null = null;
const clear = vi.fn();

beforeAll(async () => {
  api = (await startApiServer()) as StandIn;
  vi.stubEnv('VITE_KIVO_API_BASE_URL', `${api.origin}/`);
  registerAuthCallbacks(() => token, clear);
});
afterAll(() => api.close());

const post = (path: string, timeoutMs?: number) => directRequest(path, { method: 'POST', body: new FormData(), timeoutMs, fallback: 'Package upload failed' });

describe('direct admin requests', () => {
  test.each([
    ['no session', null, '/api/v1/admin/uploads/images', { code: 'UNAUTHORIZED', status: 401 }],
    ['bad session', 'nope', '/api/v1/admin/uploads/images', { code: 'UNAUTHORIZED', status: 401 }],
    ['unknown route', null, '/api/v1/admin/nowhere', { code: 'NOT_FOUND', status: 404 }],
  ])('%s', async (_name, t, path, expected) => {
    token = t;
    await expect(post(path)).rejects.toMatchObject(expected);
    expect(clear).not.toHaveBeenCalled();
  });

  test('a body without an error object gives UNKNOWN_ERROR and the status text', async () => {
    const remove = api.state.inject('POST', '/api/v1/admin/uploads/images', { status: 502, body: 'bad gateway', contentType: 'text/plain' });
    await expect(post('/api/v1/admin/uploads/images')).rejects.toEqual({ code: 'UNKNOWN_ERROR', message: 'Request failed with status 502', status: 502 });
    remove();
  });

  test('a timer that fires is a NETWORK_ERROR', async () => {
    const remove = api.state.inject('POST', '/api/v1/admin/uploads/images', { delayMs: 500, status: 200 });
    await expect(post('/api/v1/admin/uploads/images', 50)).rejects.toMatchObject({ code: 'NETWORK_ERROR', status: 0 });
    remove();
  });

  test('the user export fails with "Export failed (status)"', async () => {
    token = null;
    await expect(fetchCsvText('/api/v1/admin/users/export')).rejects.toThrow('Export failed (401)');
  });
});
