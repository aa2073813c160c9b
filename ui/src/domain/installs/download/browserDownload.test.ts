// A plain browser (development): the body stays in memory and the digest is
// checked with crypto.subtle; nothing passes unchecked.
import { afterEach, describe, expect, it } from 'vitest';
import { createHash } from 'node:crypto';
import { downloadVerifiedPackage } from './verifiedDownload';

const data = new TextEncoder().encode('package bytes');
const digest = createHash('sha256').update(data).digest('hex');
const original = globalThis.fetch;
afterEach(() => {
  globalThis.fetch = original;
});

describe('downloads outside the desktop app', () => {
  it.each([
    [digest, null],
    ['0'.repeat(64), 'SHA-256 checksum mismatch'],
  ])('checks the body against %s', async (expected, failure) => {
    globalThis.fetch = (async () =>
      new Response(data, { status: 200, headers: { 'content-length': String(data.length) } })) as typeof fetch;
    const run = downloadVerifiedPackage({ url: 'http://api.test/p', sha256: expected, fileName: 'p.zip', downloadId: 'p' });
    if (failure) await expect(run).rejects.toThrow(failure);
    else expect(await run).toMatchObject({ filePath: '/tmp/kivo-downloads/p.zip', bytesDownloaded: data.length, verified: true });
  });
});
