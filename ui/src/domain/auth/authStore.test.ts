// The auth store against the stand-in API server: start-up restore by status,
// sign-in storing the session, and the hook-up with the API client.
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, test, vi, type MockInstance } from 'vitest';
import { waitFor } from '@testing-library/react';
// @ts-expect-error -- plain JavaScript test server outside the page's sources
import { startApiServer } from '../../../../tests/fakes/api-server/server.mjs';
import { apiGet } from '../../shared/api';
import { loadSession, saveSession } from '../../shared/bridge';
import { t } from '../../shared/i18n';
import { useAuthStore } from '.';
import { AuthApiError, authApi } from './authApi';

/* eslint-disable @typescript-eslint/no-explicit-any */
let api: any;
const initial = useAuthStore.getState();
const cachedUser = { id: 'u-cached', displayName: 'Cached', isAdmin: false, tier: 'FREE', totpEnabled: false };
let fetchSpy: MockInstance<typeof fetch>;

beforeAll(async () => {
  api = await startApiServer();
  vi.stubEnv('VITE_KIVO_API_BASE_URL', api.origin);
});
afterAll(async () => {
  vi.unstubAllEnvs();
  await api.close();
});
beforeEach(() => {
  api.state.clearFaults();
  window.sessionStorage.clear();
  useAuthStore.setState(initial, true);
  fetchSpy = vi.spyOn(globalThis, 'fetch');
});
afterEach(() => vi.restoreAllMocks());

const state = () => useAuthStore.getState();
const meCalls = () => fetchSpy.mock.calls.filter((call) => String(call[0]).endsWith('/api/v1/auth/me')).length;

describe('bootstrap', () => {
  type Row = { name: string; record: 'none' | 'expired' | 'valid' | 'cached' | 'plain'; fault?: object; user: string | null; kept: boolean; dialog?: string };
  const rows: Row[] = [
    { name: 'no stored session: nobody, no request', record: 'none', user: null, kept: false },
    { name: 'expired one millisecond ago: removed, no request', record: 'expired', user: null, kept: false },
    { name: 'the server knows the token', record: 'valid', user: 'Kivo Admin', kept: true },
    { name: '401: removed', record: 'cached', fault: { status: 401, code: 'UNAUTHORIZED' }, user: null, kept: false },
    { name: '403 ACCOUNT_DISABLED: removed, dialog says so', record: 'cached', fault: { status: 403, code: 'ACCOUNT_DISABLED' }, user: null, kept: false, dialog: 'auth.accountDisabled' },
    { name: '403 of another kind: removed', record: 'cached', fault: { status: 403, code: 'FORBIDDEN' }, user: null, kept: false },
    { name: '404: removed', record: 'cached', fault: { status: 404 }, user: null, kept: false },
    { name: '503 with a cached user: works offline', record: 'cached', fault: { status: 503 }, user: 'Cached', kept: true },
    { name: '500 without a cached user: nothing restored, record kept', record: 'plain', fault: { status: 500 }, user: null, kept: true },
    { name: '429: offline rules', record: 'cached', fault: { status: 429 }, user: 'Cached', kept: true },
    { name: 'no reply at all: offline rules', record: 'cached', fault: { drop: true }, user: 'Cached', kept: true },
  ];

  test.each(rows)('$name', async ({ record, fault, user, kept, dialog }) => {
    let token = 'stored-token';
    if (record === 'valid') token = (await authApi.login('admin@kivo.test', 'admin-pass-1')).token;
    if (record !== 'none') {
      await saveSession(token, record === 'expired' ? 0 : 3600, record === 'plain' ? undefined : { cachedUser });
    }
    if (record === 'expired') vi.spyOn(Date, 'now').mockReturnValue(Date.now() + 1);
    if (fault) api.state.inject('GET', '/api/v1/auth/me', fault);
    fetchSpy.mockClear();

    await state().bootstrap();

    expect(state().isBootstrapping).toBe(false);
    expect(state().user?.displayName ?? null).toBe(user);
    expect(state().token).toBe(user ? token : null);
    expect((await loadSession()) !== null).toBe(kept);
    expect(meCalls()).toBe(record === 'none' || record === 'expired' ? 0 : 1);
    expect(state().isAuthModalOpen).toBe(Boolean(dialog));
    if (dialog) expect([state().authModalMode, state().error]).toEqual(['login', t(dialog)]);
  });

  test('two calls at once send one request; a call after it ends starts a new run', async () => {
    await saveSession('stored-token', 3600, { cachedUser });
    api.state.inject('GET', '/api/v1/auth/me', { status: 503 });
    fetchSpy.mockClear();
    const first = state().bootstrap();
    expect(state().bootstrap()).toBe(first);
    await first;
    expect(meCalls()).toBe(1);
    await state().bootstrap();
    expect(meCalls()).toBe(2);
  });

  test('a good restore closes a dialog left open by an expired session', async () => {
    const { token } = await authApi.login('member@kivo.test', 'member-pass-1');
    await saveSession(token, 3600);
    useAuthStore.setState({ isAuthModalOpen: true, error: t('auth.sessionExpired') });
    await state().bootstrap();
    expect([state().isAuthModalOpen, state().error, state().user?.email]).toEqual([false, null, 'member@kivo.test']);
  });
});

describe('actions', () => {
  test('sign-in stores the session with expiresAt from expiresIn and closes the dialog', async () => {
    api.state.inject('POST', '/api/v1/auth/login', {
      status: 200,
      body: { item: cachedUser, token: 'tok-3600', expiresIn: 3600 },
      times: 1,
    });
    useAuthStore.setState({ isAuthModalOpen: true });
    const before = Date.now();
    await state().login('someone@kivo.test', 'whatever1');
    const record = await loadSession();
    expect(record?.token).toBe('tok-3600');
    expect(record!.expiresAt - before).toBeGreaterThanOrEqual(3_600_000);
    expect(record!.expiresAt - Date.now()).toBeLessThanOrEqual(3_600_000);
    expect(record?.cachedUser).toEqual(cachedUser);
    expect([state().token, state().isAuthModalOpen, state().isLoading, state().error]).toEqual(['tok-3600', false, false, null]);
  });

  test('a wrong password shows the server message and signs nobody in; a refused session store fails the sign-in', async () => {
    await state().login('admin@kivo.test', 'wrong-pass-1');
    expect([state().user, state().error]).toEqual([null, 'Wrong account or password']);

    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('keyring locked');
    });
    await state().login('admin@kivo.test', 'admin-pass-1');
    expect([state().user, state().token, state().error]).toEqual([null, null, 'keyring locked']);
  });

  test('actions that need a token say "Not signed in" and send nothing', async () => {
    fetchSpy.mockClear();
    await state().changePassword('old', 'new-pass-1', '123456');
    expect(state().error).toBe('Not signed in');
    await expect(state().initTotp('123456')).rejects.toThrow('Not signed in');
    expect(await state().refreshMe()).toBeNull();
    expect(fetchSpy).not.toHaveBeenCalled();
  });

  test('a reset answered SECOND_FACTOR_REQUIRED throws AuthApiError with the factor', async () => {
    api.state.inject('POST', '/api/v1/auth/reset-password', {
      status: 400,
      body: { error: { code: 'SECOND_FACTOR_REQUIRED', factor: 'totp' } },
    });
    const error = await state().resetPassword('a@b.io', '123456', 'new-pass-1').catch((e: unknown) => e);
    expect(error).toBeInstanceOf(AuthApiError);
    expect(error).toMatchObject({ code: 'SECOND_FACTOR_REQUIRED', factor: 'totp', status: 400, message: 'Request failed (400)' });
    expect(state().error).toBe('Request failed (400)');
  });

  // A rejected token is judged again at the next start; a disabled account is
  // gone for good, so an offline restart must not bring it back.
  test.each([
    { fault: { status: 401, code: 'UNAUTHORIZED' }, error: 'auth.sessionExpired', kept: true },
    { fault: { status: 403, code: 'ACCOUNT_DISABLED' }, error: 'auth.accountDisabled', kept: false },
  ])('a $fault.status $fault.code during use signs the window out; the stored session kept: $kept', async ({ fault, error, kept }) => {
    await state().login('member@kivo.test', 'member-pass-1');
    const member = state().user!.displayName;
    api.state.inject('GET', '/api/v1/auth/me', { ...fault, times: 1 });
    await expect(apiGet('/api/v1/auth/me')).rejects.toMatchObject({ status: fault.status });
    expect([state().user, state().token, state().isAuthModalOpen, state().error]).toEqual([null, null, true, t(error)]);
    await waitFor(async () => expect((await loadSession()) !== null).toBe(kept));

    useAuthStore.setState(initial, true);
    api.state.inject('GET', '/api/v1/auth/me', { drop: true });
    await state().bootstrap();
    expect(state().user?.displayName ?? null).toBe(kept ? member : null);
  });

  test('logout clears the session and the state', async () => {
    await state().login('member@kivo.test', 'member-pass-1');
    state().logout();
    expect([state().user, state().token]).toEqual([null, null]);
    await waitFor(async () => expect(await loadSession()).toBeNull());
  });
});
