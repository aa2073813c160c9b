// How byte arguments reach the shell: one Uint8Array as a request body when
// the shell offers that road, else inside the message as {"$bytes": base64};
// a list of numbers always as JSON.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { savePackageChunk, savePackageDownload } from './commands';
import { nativeInvoke, type KivoGlobal } from './nativeBridge';

const postMessage = vi.fn();
const invokeBytes = vi.fn();

function installShell(withBodies: boolean) {
  window.webkit = { messageHandlers: { kivo: { postMessage } } };
  const kivo: KivoGlobal = { label: 'main', listen: () => () => {}, dispatch: () => {} };
  if (withBodies) kivo.invokeBytes = invokeBytes;
  window.__KIVO__ = kivo;
}

beforeEach(() => {
  postMessage.mockReset().mockResolvedValue('by message');
  invokeBytes.mockReset().mockResolvedValue({ path: '/d/a.zip', size: 3 });
});
afterEach(() => {
  delete window.webkit;
  delete window.__KIVO__;
});

describe('byte arguments on the bridge', () => {
  it('sends one Uint8Array as the body beside the other arguments, passing the reply and the error text through', async () => {
    installShell(true);
    const chunk = new Uint8Array([0, 1, 255]);
    await expect(savePackageChunk(chunk, 'a.zip')).resolves.toEqual({ path: '/d/a.zip', size: 3 });
    expect(invokeBytes).toHaveBeenCalledWith('save_package_chunk', { fileName: 'a.zip' }, 'data', chunk, undefined);
    await savePackageChunk(chunk, 'a.zip', { chain: 'd1', seq: 4 });
    expect(invokeBytes).toHaveBeenLastCalledWith('save_package_chunk', { fileName: 'a.zip' }, 'data', chunk, { chain: 'd1', seq: 4 });
    expect(postMessage).not.toHaveBeenCalled();

    invokeBytes.mockRejectedValueOnce('Failed to append chunk: No space left on device');
    await expect(savePackageChunk(chunk.buffer, 'a.zip')).rejects.toBe('Failed to append chunk: No space left on device');
    expect(invokeBytes.mock.calls[1][3]).toEqual(chunk);
  });

  it('keeps the message road for a list of numbers, for two byte arguments and for a shell without bodies', async () => {
    installShell(true);
    await savePackageDownload(new Uint8Array([7, 8]), 'b.zip');
    expect(postMessage).toHaveBeenLastCalledWith({ type: 'invoke', cmd: 'save_package_download', args: { data: [7, 8], fileName: 'b.zip' } });
    await nativeInvoke('two', { a: new Uint8Array([1]), b: new Uint8Array([2]) });
    expect(postMessage).toHaveBeenLastCalledWith({ type: 'invoke', cmd: 'two', args: { a: { $bytes: 'AQ==' }, b: { $bytes: 'Ag==' } } });
    expect(invokeBytes).not.toHaveBeenCalled();

    installShell(false);
    await savePackageChunk(new Uint8Array([0, 1, 255]), 'a.zip');
    expect(postMessage).toHaveBeenLastCalledWith({ type: 'invoke', cmd: 'save_package_chunk', args: { data: { $bytes: 'AAH/' }, fileName: 'a.zip' } });
  });
});
