import { describe, expect, it, vi } from 'vitest';
import { createStore } from 'zustand/vanilla';
import { createCrossWindowSync, type SyncChannel, type SyncIo } from './crossWindowSync';

// A shell stand-in: an emitted event reaches every window, the sender's
// included, after the emitting call returns (as the real shell delivers it).
function fakeShell() {
  const windows: Map<string, (payload: unknown) => void>[] = [];
  const emitted: string[] = [];
  const io = (): SyncIo => {
    const listeners = new Map<string, (payload: unknown) => void>();
    windows.push(listeners);
    return {
      emit: async (event, payload) => {
        emitted.push(event);
        await new Promise((resolve) => setTimeout(resolve, 0));
        for (const w of windows) w.get(event)?.(payload);
      },
      listen: (event, cb) => {
        listeners.set(event, cb);
        return () => listeners.delete(event);
      },
    };
  };
  return { io, emitted };
}

type Auth = { user: { id: number; name: string } | null };

// One window: its own auth store, and a "bootstrap" that re-reads the shared
// record into a fresh object (as a reload does).
function openWindow(io: SyncIo, record: { current: Auth['user'] }) {
  const store = createStore<Auth>(() => ({ user: null }));
  const bootstrap = vi.fn(() => store.setState({ user: record.current && { ...record.current } }));
  const channels: SyncChannel[] = [
    { event: 'sync:auth-changed', watch: { store, select: (s: Auth) => s.user }, onEvent: bootstrap },
  ];
  const stop = createCrossWindowSync(io)(channels);
  return { store, bootstrap, stop };
}

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('crossWindowSync', () => {
  it('stops exchanging once both windows hold equal JSON', async () => {
    const shell = fakeShell();
    const record = { current: null as Auth['user'] };
    const main = openWindow(shell.io(), record);
    const popout = openWindow(shell.io(), record);

    record.current = { id: 1, name: 'Ada' };
    popout.store.setState({ user: { ...record.current } }); // signing in inside the popout
    await flush();
    await flush();

    expect(main.bootstrap).toHaveBeenCalled();
    expect(main.store.getState().user).toEqual({ id: 1, name: 'Ada' });
    // The popout's sign-in announces once; the main window's reload announces once; then quiet.
    expect(shell.emitted).toEqual(['sync:auth-changed', 'sync:auth-changed']);
  });

  it('announces only a new object with different JSON text', async () => {
    const shell = fakeShell();
    const user = { id: 2, name: 'B' };
    const win = openWindow(shell.io(), { current: user });
    win.store.setState({ user });
    win.store.setState({ user }); // same object
    win.store.setState({ user: { id: 2, name: 'B' } }); // equal JSON
    await flush();
    // The one announcement; the window's own reload of equal data adds none.
    expect(shell.emitted).toHaveLength(1);
    expect(win.bootstrap).toHaveBeenCalledTimes(1);
  });

  it('never announces a new object with the same JSON text', async () => {
    const shell = fakeShell();
    const store = createStore<Auth>(() => ({ user: { id: 1, name: 'Ada' } }));
    const onEvent = vi.fn(); // no reload: only this window's own sets count
    createCrossWindowSync(shell.io())([{ event: 'sync:auth-changed', watch: { store, select: (s: Auth) => s.user }, onEvent }]);
    store.setState({ user: { id: 1, name: 'Ada' } });
    store.setState({ user: JSON.parse('{"id":1,"name":"Ada"}') });
    await flush();
    expect(shell.emitted).toEqual([]);
    store.setState({ user: { id: 1, name: 'Ada L.' } });
    store.setState({ user: { id: 1, name: 'Ada L.' } });
    await flush();
    expect(shell.emitted).toEqual(['sync:auth-changed']);
  });

  it('runs once per page and removes everything on stop', async () => {
    const shell = fakeShell();
    const io = shell.io();
    const start = createCrossWindowSync(io);
    const store = createStore<Auth>(() => ({ user: null }));
    const onEvent = vi.fn();
    const channels: SyncChannel[] = [{ event: 'sync:x', watch: { store, select: (s: Auth) => s.user }, onEvent }];
    const stop = start(channels);
    const second = start(channels);
    second();
    store.setState({ user: { id: 1, name: 'a' } });
    await flush();
    expect(onEvent).toHaveBeenCalledTimes(1);
    stop();
    store.setState({ user: { id: 3, name: 'c' } });
    await io.emit('sync:x');
    expect(onEvent).toHaveBeenCalledTimes(1);
    expect(shell.emitted).toEqual(['sync:x', 'sync:x']);
  });

  it('ignores a failed emit', async () => {
    const io: SyncIo = { emit: () => Promise.reject('closed'), listen: () => () => undefined };
    const store = createStore<Auth>(() => ({ user: null }));
    createCrossWindowSync(io)([{ event: 'e', watch: { store, select: (s: Auth) => s.user }, onEvent: () => {} }]);
    expect(() => store.setState({ user: { id: 1, name: 'x' } })).not.toThrow();
    await flush();
  });
});
