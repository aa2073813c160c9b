// The one road from the page to the native side (docs/ipc.md): a WebKit
// script message handler named "kivo" that answers every message with a
// promise, plus window.__KIVO__ for events and the window's label.

export type NativeArgs = Record<string, unknown>;

/**
 * A byte call's place in a numbered chain: the shell runs a chain's calls
 * one at a time in `seq` order (from 0), so a caller may keep several on
 * their way; after a failed one the rest of its chain is refused.
 */
export interface CallOrder {
  chain: string;
  seq: number;
}

interface KivoMessageHandler {
  postMessage(message: unknown): Promise<unknown>;
}

export interface KivoGlobal {
  label: string;
  /** The remote API origin the shell allows (its setting, KIVO_API_BASE_URL overrides it). */
  apiBaseUrl?: string;
  listen(event: string, callback: (payload: unknown) => void): () => void;
  dispatch(event: string, payload: unknown): void;
  /**
   * Runs a command whose one byte argument `name` travels as a request body
   * (no JSON, no Base64); resolves and rejects as a bridge message does.
   */
  invokeBytes?(cmd: string, args: NativeArgs, name: string, bytes: Uint8Array, order?: CallOrder): Promise<unknown>;
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: { kivo?: KivoMessageHandler } };
    __KIVO__?: KivoGlobal;
  }
}

let desktop: boolean | undefined;

/** True inside the desktop shell; decided once per page. */
export function isDesktopMode(): boolean {
  if (desktop === undefined) {
    try {
      desktop =
        typeof window.__KIVO__ === 'object' &&
        window.__KIVO__ !== null &&
        typeof window.webkit?.messageHandlers?.kivo?.postMessage === 'function';
    } catch {
      desktop = false;
    }
  }
  return desktop;
}

/** The shell's global, or undefined in a plain browser. */
export function kivoGlobal(): KivoGlobal | undefined {
  return isDesktopMode() ? window.__KIVO__ : undefined;
}

// Read at call time: the shell wraps postMessage (adding the window's sender
// key) after the page starts, so a cached function would bypass the wrapper.
function loadHandler(): KivoMessageHandler {
  const found = window.webkit?.messageHandlers?.kivo;
  if (!found) throw new Error('The desktop bridge is not available');
  return found;
}

// Arguments travel as JSON: keys whose value is undefined are left out.
/** Standard Base64 of some bytes (the engine's own encoder where it has one). */
export function bytesToBase64(bytes: Uint8Array): string {
  const native = (bytes as Uint8Array & { toBase64?: () => string }).toBase64;
  if (typeof native === 'function') return native.call(bytes);
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) {
    text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  }
  return btoa(text);
}

// Arguments travel as JSON: keys whose value is undefined are left out, and
// a Uint8Array goes as {"$bytes": base64}, which the shell hands to the
// command as the same bytes (a list of numbers would spell each byte out).
function asJson(args: NativeArgs): NativeArgs {
  const out: NativeArgs = {};
  for (const [key, value] of Object.entries(args)) {
    if (value instanceof Uint8Array) out[key] = { $bytes: bytesToBase64(value) };
    // A text goes as it is: its round trip would copy a 50 MB manifest twice.
    else if (typeof value === 'string') out[key] = value;
    else if (value !== undefined) out[key] = JSON.parse(JSON.stringify(value)) as unknown;
  }
  return out;
}

/** True when byte calls can carry a `CallOrder` (the shell's body road). */
export function canOrderByteCalls(): boolean {
  return typeof window.__KIVO__?.invokeBytes === 'function';
}

/**
 * Sends a command straight to the shell's invoke function, without the
 * desktop test. For the few callers that guard on their own.
 */
export function nativeInvoke<T = unknown>(cmd: string, args: NativeArgs = {}, order?: CallOrder): Promise<T> {
  // One byte argument goes as the body of a request to the shell (the
  // cheapest road for large chunks); the rest as JSON beside it.
  const byteArgs = Object.entries(args).filter(([, value]) => value instanceof Uint8Array);
  const kivo = window.__KIVO__;
  if (byteArgs.length === 1 && typeof kivo?.invokeBytes === 'function') {
    const [name, bytes] = byteArgs[0] as [string, Uint8Array];
    const rest: NativeArgs = { ...args };
    delete rest[name];
    return kivo.invokeBytes(cmd, asJson(rest), name, bytes, order) as Promise<T>;
  }
  return loadHandler().postMessage({ type: 'invoke', cmd, args: asJson(args) }) as Promise<T>;
}

/** Runs a native command; outside the desktop shell it fails before sending anything. */
export async function invokeNative<T = unknown>(cmd: string, args: NativeArgs = {}, order?: CallOrder): Promise<T> {
  if (!isDesktopMode()) {
    throw new Error(`The desktop bridge is not available: ${cmd}`);
  }
  return nativeInvoke<T>(cmd, args, order);
}

/** One of the shell's own operations ("window:show", "event:emit", ...). */
export function shellCall<T = unknown>(op: string, args: NativeArgs = {}): Promise<T> {
  return loadHandler().postMessage({ type: 'shell', op, args: asJson(args) }) as Promise<T>;
}
