// The update check's rules (desktop only, single flight, the 10-minute rule,
// sign-in), the install's progress and failures, and the prompt store.
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { useAuthStore } from '@/domain/auth';
import { setLang } from '@/shared/i18n';
import { useToastStore } from '@/shared/ui';
import { createFakeUpdater, type FakeUpdater } from '../api/fakeUpdater';
import { appVersion, checkForUpdate, installUpdate, resetUpdateCheckState, setUpdaterPort } from '../api/updates';
import { useUpdateDialogStore } from './updateDialogStore';

let fake: FakeUpdater;
let restore: () => void;
const authInitial = useAuthStore.getState();
const dialogInitial = useUpdateDialogStore.getState();
const MINUTE = 60_000;

const signIn = () => useAuthStore.setState({ token: 'tok', user: { id: 'u1', displayName: 'U', isAdmin: false, tier: 'FREE' } as never });
const toasts = () => useToastStore.getState().toasts.map((t) => `${t.type}: ${t.message}`);
const dialog = () => useUpdateDialogStore.getState().dialog;

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date('2026-03-01T10:00:00Z'));
  fake = createFakeUpdater();
  restore = setUpdaterPort(fake);
  resetUpdateCheckState();
  useAuthStore.setState(authInitial, true);
  useUpdateDialogStore.setState(dialogInitial, true);
  useToastStore.setState({ toasts: [] });
  setLang('en');
  signIn();
});
afterEach(() => {
  restore();
  vi.useRealTimers();
});

describe('checkForUpdate', () => {
  test('outside the desktop app it fails without asking the updater', async () => {
    fake.desktop = false;
    expect(await checkForUpdate(true)).toEqual({ status: 'error', reason: 'Update check failed: not running in the desktop app' });
    expect(fake.checks).toBe(0);
  });

  test('signed out: NOT_SIGNED_IN without asking the updater', async () => {
    useAuthStore.setState({ token: null, user: null });
    expect(await checkForUpdate(true)).toEqual({
      status: 'error',
      reason: 'Update check failed: Sign in to check for updates',
      code: 'NOT_SIGNED_IN',
    });
    expect(fake.checks).toBe(0);
  });

  test('an offer becomes "available" with its notes; none is "up-to-date"', async () => {
    fake.offer = { version: '0.3.0', body: 'Faster scans' };
    expect(await checkForUpdate()).toEqual({ status: 'available', update: { version: '0.3.0', notes: 'Faster scans' } });
    fake.offer = null;
    expect(await checkForUpdate(true)).toEqual({ status: 'up-to-date' });
  });

  test.each([
    ['an Error', new Error('release manifest has no linux-x86_64 build'), 'Update check failed: release manifest has no linux-x86_64 build'],
    ['the bridge text', 'could not reach the update server', 'Update check failed: could not reach the update server'],
    ['nothing to say', '', 'Update check failed: no response from update server'],
    ['a value without a message', { status: 0 }, 'Update check failed: no response from update server'],
  ])('a failing updater (%s) is reported with its message', async (_name, failure, reason) => {
    fake.checkFailure = failure;
    expect(await checkForUpdate(true)).toEqual({ status: 'error', reason });
  });

  test('a second caller during a running check shares its result', async () => {
    fake.offer = { version: '0.3.0', body: null };
    fake.hold();
    const first = checkForUpdate(true);
    const second = checkForUpdate(true);
    fake.release();
    const expected = { status: 'available', update: { version: '0.3.0', notes: null } };
    expect(await first).toEqual(expected);
    expect(await second).toEqual(expected);
    expect(fake.checks).toBe(1);
  });

  test('unforced checks ask at most every ten minutes, also after a failure; forced ones always ask', async () => {
    fake.checkFailure = new Error('offline');
    await checkForUpdate();
    fake.checkFailure = undefined;
    fake.offer = { version: '0.3.0', body: null };
    vi.setSystemTime(Date.now() + 5 * MINUTE);
    expect(await checkForUpdate()).toEqual({ status: 'up-to-date' });
    expect(fake.checks).toBe(1);
    expect((await checkForUpdate(true)).status).toBe('available');
    vi.setSystemTime(Date.now() + 10 * MINUTE);
    expect((await checkForUpdate()).status).toBe('available');
    expect(fake.checks).toBe(3);
  });
});

describe('installUpdate', () => {
  test('reports the downloaded share in percent, then relaunches', async () => {
    fake.offer = { version: '0.3.0', body: null };
    fake.events = [
      { event: 'Started', data: { contentLength: 1000 } },
      { event: 'Progress', data: { chunkLength: 333 } },
      { event: 'Progress', data: { chunkLength: 333 } },
      { event: 'Progress', data: { chunkLength: 500 } }, // more than announced: kept at 100
      { event: 'Finished' },
    ];
    const seen: number[] = [];
    expect(await installUpdate('0.3.0', (p) => seen.push(p))).toEqual({ status: 'success' });
    expect(seen).toEqual([33, 67, 100]);
    expect(fake.installs).toEqual(['0.3.0']);
    expect(fake.relaunches).toBe(1);
  });

  test('without "Started" the percent is never reported', async () => {
    fake.offer = { version: '0.3.0', body: null };
    fake.events = [{ event: 'Progress', data: { chunkLength: 10 } }];
    const seen: number[] = [];
    await installUpdate('0.3.0', (p) => seen.push(p));
    expect(seen).toEqual([]);
  });

  test.each([
    ['the feed moved on to a newer version', { version: '0.4.0', body: null }, undefined, 'Update no longer available'],
    ['the feed offers nothing now', null, undefined, 'Update no longer available'],
    ['the updater throws an Error', { version: '0.3.0', body: null }, new TypeError('signature does not verify'), 'signature does not verify [TypeError]'],
    ['the bridge rejects with text', { version: '0.3.0', body: null }, 'download truncated', 'download truncated'],
  ])('fails when %s, without relaunching', async (_name, offer, failure, reason) => {
    fake.offer = offer;
    fake.installFailure = failure;
    expect(await installUpdate('0.3.0', () => undefined)).toEqual({ status: 'error', reason });
    expect(fake.relaunches).toBe(0);
  });

  test('signed out: blocked before anything is asked', async () => {
    useAuthStore.setState({ token: null, user: null });
    expect(await installUpdate('0.3.0', () => undefined)).toEqual({
      status: 'error',
      reason: 'Update blocked: Sign in to check for updates',
      code: 'NOT_SIGNED_IN',
    });
    expect(fake.checks).toBe(0);
  });
});

test('appVersion: the shell\'s version, "dev" outside the app, "unknown" when the shell fails', async () => {
  expect(await appVersion()).toBe('0.2.8');
  fake.version = () => Promise.reject(new Error('no'));
  expect(await appVersion()).toBe('unknown');
  fake.desktop = false;
  expect(await appVersion()).toBe('dev');
});

describe('the prompt store', () => {
  const store = () => useUpdateDialogStore.getState();

  test('the automatic check runs once per page; a forced one two minutes later asks again', async () => {
    await store().checkNow();
    await store().checkNow();
    expect(fake.checks).toBe(1);
    vi.setSystemTime(Date.now() + 2 * MINUTE);
    await store().checkNow(true);
    expect(fake.checks).toBe(2);
    expect(toasts()).toEqual(["info: You're up to date"]);
  });

  test('an offer opens the prompt; "checking" shows while the check runs', async () => {
    fake.offer = { version: '0.3.0', body: 'Notes' };
    fake.hold();
    const run = store().checkNow(true);
    expect(dialog()).toEqual({ phase: 'checking' });
    fake.release();
    await run;
    expect(dialog()).toEqual({ phase: 'prompt', version: '0.3.0', notes: 'Notes' });
  });

  test.each([
    ['forced', true, ['error: Sign in to check for updates']],
    ['automatic', false, []],
  ])('signed out (%s): the sign-in dialog opens; only the forced check toasts', async (_name, forced, expected) => {
    useAuthStore.setState({ token: null, user: null });
    await store().checkNow(forced);
    expect(useAuthStore.getState()).toMatchObject({ isAuthModalOpen: true, authModalMode: 'login' });
    expect(dialog()).toEqual({ phase: 'idle' });
    expect(toasts()).toEqual(expected);
  });

  test('a failing automatic check stays silent; a forced one toasts the reason', async () => {
    fake.checkFailure = new Error('server said 502');
    await store().checkNow();
    expect(toasts()).toEqual([]);
    await store().checkNow(true);
    expect(toasts()).toEqual(['error: Update check failed: server said 502']);
    expect(dialog()).toEqual({ phase: 'idle' });
  });

  test.each([
    ['a failing updater', () => (fake.checkFailure = new Error('server said 502')), '检查更新失败：server said 502'],
    ['one without a message', () => (fake.checkFailure = new Error('')), '检查更新失败：更新服务器没有响应'],
    ['up to date', () => undefined, '已是最新版本'],
  ])('speaks the interface language in its toasts: %s', async (_name, arrange, expected) => {
    setLang('zh');
    arrange();
    await store().checkNow(true);
    expect(toasts().map((text) => text.replace(/^\w+: /, ''))).toEqual([expected]);
  });

  test('install goes through the download to the failure when the feed moved on', async () => {
    fake.offer = { version: '0.3.0', body: null };
    await store().checkNow(true);
    fake.offer = { version: '0.3.1', body: null };
    await store().install();
    expect(dialog()).toEqual({ phase: 'error', reason: 'Update no longer available' });
    store().dismiss();
    expect(dialog()).toEqual({ phase: 'idle' });
  });

  test('install shows the progress and acts only from the prompt', async () => {
    await store().install();
    expect(fake.checks).toBe(0);
    fake.offer = { version: '0.3.0', body: null };
    fake.events = [
      { event: 'Started', data: { contentLength: 200 } },
      { event: 'Progress', data: { chunkLength: 100 } },
    ];
    await store().checkNow(true);
    const phases: unknown[] = [];
    const stop = useUpdateDialogStore.subscribe((s) => phases.push(s.dialog));
    await store().install();
    stop();
    expect(phases).toEqual([
      { phase: 'downloading', percent: 0 },
      { phase: 'downloading', percent: 50 },
    ]);
    expect(fake.relaunches).toBe(1);
  });
});
