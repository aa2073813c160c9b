// A stand-in for the desktop shell's bridge, for unit tests: records every
// message and answers through a replaceable responder.
import type { CallOrder, KivoGlobal } from './nativeBridge';

export interface BridgeMessage {
  type: 'invoke' | 'shell';
  cmd?: string;
  op?: string;
  args: Record<string, unknown>;
}

export interface FakeBridge {
  /** Every call as the command reads it (byte arguments as lists of numbers). */
  sent: BridgeMessage[];
  /** The calls that sent their byte argument as a request body: its name. */
  bodies: { cmd: string; name: string; order?: CallOrder }[];
  respond: (message: BridgeMessage) => unknown;
  /** Delivers an event to this page's listeners, as the native side does. */
  dispatch(event: string, payload?: unknown): void;
  remove(): void;
}

/** `byteBodies`: the shell takes a byte argument as a request body, as the desktop shell does. */
export function installFakeBridge(label = 'main', options: { byteBodies?: boolean } = {}): FakeBridge {
  const listeners = new Map<string, Set<(payload: unknown) => void>>();
  const fake: FakeBridge = {
    sent: [],
    bodies: [],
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
  if (options.byteBodies) {
    kivo.invokeBytes = async (cmd, args, name, bytes, order) => {
      const message: BridgeMessage = {
        type: 'invoke',
        cmd,
        args: { ...(JSON.parse(JSON.stringify(args)) as Record<string, unknown>), [name]: Array.from(bytes) },
      };
      fake.bodies.push(order ? { cmd, name, order } : { cmd, name });
      fake.sent.push(message);
      return fake.respond(message);
    };
  }
  window.__KIVO__ = kivo;
  return fake;
}
