// Keeps the windows' stores in step. Each window runs its own copy of the
// page; a store change is announced to every window by event, and a change
// counts only when the value is a new object whose JSON text differs, so a
// reload that yields equal data stays quiet and windows never echo forever.
import { emitEvent, listenEvent } from '@/shared/bridge';

export interface WatchedStore<S> {
  getState(): S;
  subscribe(listener: (state: S, previous: S) => void): () => void;
}

export interface SyncChannel {
  event: string;
  /** The store value whose changes this window announces (none: event only). */
  // select is a method so that a channel may name its store's own state type.
  watch?: {
    store: WatchedStore<unknown>;
    select(state: unknown): unknown;
    /** What the announcement carries (none: nothing), read from the state that changed. */
    payload?(state: unknown): unknown;
  };
  /** What this window does when any window (itself included) announces it. */
  onEvent: (payload: unknown) => void;
}

export interface SyncIo {
  emit(event: string, payload?: unknown): Promise<unknown>;
  listen(event: string, callback: (payload: unknown) => void): () => void;
}

const bridgeIo: SyncIo = { emit: emitEvent, listen: listenEvent };

function changed(previous: unknown, next: unknown): boolean {
  return next !== previous && JSON.stringify(next) !== JSON.stringify(previous);
}

/** A sync runner that allows one running instance; a second start is a no-op. */
export function createCrossWindowSync(io: SyncIo = bridgeIo) {
  let running = false;
  return function start(channels: SyncChannel[]): () => void {
    if (running) return () => undefined;
    running = true;
    const stops: (() => void)[] = [];
    for (const channel of channels) {
      if (channel.watch) {
        const { store, select, payload } = channel.watch;
        let last = select(store.getState());
        stops.push(
          store.subscribe((state) => {
            const next = select(state);
            const announce = changed(last, next);
            last = next;
            if (announce) io.emit(channel.event, payload?.(state)).catch(() => undefined);
          }),
        );
      }
      stops.push(io.listen(channel.event, channel.onEvent));
    }
    return () => {
      for (const stop of stops.splice(0)) stop();
      running = false;
    };
  };
}

export const startCrossWindowSync = createCrossWindowSync();
