// A stand-in for the desktop shell's bridge, for unit tests: records every
// message and answers through a replaceable responder.
import type { KivoGlobal } from './nativeBridge';

export interface BridgeMessage {
  type: 'invoke' | 'shell';
  cmd?: string;
  op?: string;
  args: Record<string, unknown>;
}

export interface FakeBridge {
  sent: BridgeMessage[];
  respond: (message: BridgeMessage) => unknown;
  /** Delivers an event to this page's listeners, as the native side does. */
  dispatch(event: string, payload?: unknown): void;
  remove(): void;
}

export function installFakeBridge(label = 'main'): FakeBridge {
  const listeners = new Map<string, Set<(payload: unknown) => void>>();
  const fake: FakeBridge = {
    sent: [],
    respond: () => null,
    dispatch(event, payload) {
      for (const cb of [...(listeners.get(event) ?? [])]) cb(payload);
    },
    remove() {
      delete window.webkit;
      delete window.__KIVO__;
    },
  };
  window.webkit = {
    messageHandlers: {
      kivo: {
        postMessage: async (message: unknown) => {
          // As the command reads it: a {"$bytes": base64} argument arrives as its bytes.
          const copy = JSON.parse(JSON.stringify(message), (_key, value: unknown) => {
            const encoded = (value as { $bytes?: unknown } | null)?.$bytes;
            return typeof encoded === 'string' ? Array.from(atob(encoded), (c) => c.charCodeAt(0)) : value;
          }) as BridgeMessage;
          fake.sent.push(copy);
          return fake.respond(copy);
        },
      },
    },
  };
  const kivo: KivoGlobal = {
    label,
    listen(event, cb) {
      const set = listeners.get(event) ?? new Set();
      set.add(cb);
      listeners.set(event, set);
      return () => set.delete(cb);
    },
    dispatch: (event, payload) => fake.dispatch(event, payload),
  };
  window.__KIVO__ = kivo;
  return fake;
}
