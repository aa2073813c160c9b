// What the install-engine window test runs inside the program window: the
// page's own install engine and auth store, plus a way to make one native
// command fail once (the injected text stands in for the native error).
export * from '../../ui/src/domain/installs';
export { useAuthStore } from '../../ui/src/domain/auth';
export { getManifestPath } from '../../ui/src/shared/bridge';
export { nativeInvoke } from '../../ui/src/shared/bridge/nativeBridge';

interface Handler {
  postMessage(message: unknown): Promise<unknown>;
}

/** The next call of `cmd` (whose JSON arguments contain `needle`, when given) fails with `text`. */
export function failNext(cmd: string, text: string, needle?: string): void {
  const handler = (window as unknown as { webkit: { messageHandlers: { kivo: Handler } } }).webkit.messageHandlers.kivo;
  const original = handler.postMessage;
  handler.postMessage = function (message: unknown) {
    const m = message as { cmd?: string; args?: unknown };
    if (m.cmd === cmd && (!needle || JSON.stringify(m.args).includes(needle))) {
      handler.postMessage = original;
      return Promise.reject(text);
    }
    return original.call(handler, message);
  };
}
