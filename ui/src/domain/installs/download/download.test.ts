import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { waitFor } from '@testing-library/react';
import { readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { installFakeBridge } from '@/shared/bridge/fakeBridge';
import { nativeFiles, startStandIn, type StandIn } from '../testing/nativeFiles';
import { formatDownloadSize, localDownloadName } from './downloadNames';
import { LARGE_DOWNLOAD_BYTES, sizeNeedingApproval } from './largeDownload';
import { SAVE_BYTES_IN_FLIGHT, SAVE_PIECE_BYTES } from './chunkSaver';
import { downloadPackage, type DownloadLimits, type DownloadProgress, type DownloadRequest, type DownloadResult } from './packageDownload';
import { RESUME_KEY_PREFIX } from './resumeRecords';
import { downloadVerifiedPackage } from './verifiedDownload';

// Byte arguments as request bodies, as in the desktop shell.
const bridge = installFakeBridge('main', { byteBodies: true });
const files = nativeFiles();
// Failsafes only: on a busy machine a head or a read can take seconds, and
// a limit hit by chance would retry or stall a transfer the test controls.
const LIMITS: DownloadLimits = { stallMs: 120_000, retryDelayMs: 10 };
const HEAD_MS = 120_000;
// For the tests that make the server stall or hang on purpose.
const FAST: DownloadLimits = { stallMs: 400, retryDelayMs: 10 };
let api: StandIn;
let auth: Record<string, string>;

beforeAll(async () => {
  api = await startStandIn();
  auth = { Authorization: `Bearer ${api.state.openSession('u-member')}` };
});
afterAll(async () => {
  await api.close();
  files.remove();
});
beforeEach(() => {
  localStorage.clear();
  files.claims.clear();
  api.state.data.downloads.clearControls();
  api.state.data.downloads.requests.length = 0;
  bridge.respond = (m) => files.answer(m);
});

const body = (n: number) => Buffer.from(Array.from({ length: n }, (_, i) => (i * 7 + 3) & 0xff));
const url = (id: string) => `${api.origin}/api/v1/packages/${id}/download`;
function serve(id: string, size: number) {
  const data = body(size);
  return { data, sha256: api.state.data.downloads.add('package', id, `${id}.zip`, data).sha256 };
}
/** The request of package `id`'s download, as the install makes it. */
const request = (id: string, extra: Partial<DownloadRequest> = {}): DownloadRequest => ({
  url: url(id),
  fileName: `${id}.zip`,
  downloadId: id,
  timeoutMs: HEAD_MS,
  headers: auth,
  limits: LIMITS,
  ...extra,
});
function run(id: string, progress: DownloadProgress[] = [], limits = LIMITS) {
  return downloadPackage(request(id, { onProgress: (p) => progress.push(p), limits }));
}
const last = <T,>(list: T[]): T => list[list.length - 1];
const record = (id: string) => JSON.parse(localStorage.getItem(RESUME_KEY_PREFIX + id) ?? 'null');
const setRecord = (id: string, value: object) => localStorage.setItem(RESUME_KEY_PREFIX + id, JSON.stringify(value));
/** A partial of `bytes` bytes of `data` (or of filler) with its record, as an earlier attempt left it. */
function leavePartial(id: string, bytes: number, data?: Buffer, extra: object = {}) {
  const path = join(files.dir, `${id}.zip`);
  writeFileSync(path, data ? data.subarray(0, bytes) : Buffer.alloc(bytes, 9));
  setRecord(id, { path, bytes, ...extra });
  return path;
}
/**
 * fetch as WebKitGTK answers it: a body the server cut off ends as if it
 * were whole, with no read error.
 */
function endCutBodiesQuietly() {
  const real = globalThis.fetch;
  return vi.spyOn(globalThis, 'fetch').mockImplementation(async (...args: Parameters<typeof fetch>) => {
    const response = await real(...args);
    const reader = response.body?.getReader();
    if (!reader) return response;
    const body = new ReadableStream<Uint8Array>({
      async pull(c) {
        try {
          const { done, value } = await reader.read();
          if (done) c.close();
          else c.enqueue(value);
        } catch {
          c.close();
        }
      },
      cancel: (reason) => reader.cancel(reason),
    });
    return new Response(body, { status: response.status, headers: response.headers });
  });
}
/** The downloads folder's files whose names start with `id`. */
const filesOf = (id: string) => readdirSync(files.dir).filter((n) => n.startsWith(id)).sort();

describe('downloadPackage against the stand-in', () => {
  it('streams a fresh download to disk with progress', async () => {
    const { data } = serve('fresh', 300_000);
    api.state.data.downloads.control('package', 'fresh', { chunk: 50_000, gapMs: 5 });
    const progress: DownloadProgress[] = [];
    const result = await run('fresh', progress);
    expect(result).toMatchObject({ fileName: 'fresh.zip', bytesDownloaded: 300_000, resumed: false });
    expect(files.read(result.filePath).equals(data)).toBe(true);
    expect(progress[0]).toEqual({ phase: 'downloading', bytesDownloaded: 0, percent: 0 });
    const middle = progress.filter((p) => p.phase === 'downloading' && p.bytesDownloaded > 0);
    expect(middle.length).toBeGreaterThan(2);
    expect(middle.every((p) => p.totalBytes === 300_000 && p.percent === Math.round((p.bytesDownloaded / 300_000) * 100))).toBe(true);
    expect(last(progress)).toEqual({ phase: 'completed', bytesDownloaded: 300_000, totalBytes: 300_000, percent: 100 });
    expect(api.state.data.downloads.requests[0].authorization).toBe(auth.Authorization);
    expect(record('fresh')).toBeNull();
    expect(files.claims.size).toBe(0);
    expect(bridge.bodies.filter((b) => b.cmd === 'save_package_chunk').length).toBeGreaterThan(2);
  });

  // A record as stored before downloads were claimed ({path, bytes}) still resumes.
  it('resumes from the record with a Range request; the whole file moves aside for the install', async () => {
    const { data } = serve('resume', 2000);
    leavePartial('resume', 1000, data);
    const progress: DownloadProgress[] = [];
    const result = await run('resume', progress);
    expect(result).toMatchObject({ filePath: join(files.dir, 'resume~1.zip'), bytesDownloaded: 2000, resumed: true });
    expect(progress[0].message).toBe('Resuming from 1000 bytes…');
    expect(api.state.data.downloads.requests[0].range).toBe('bytes=1000-');
    expect(files.read(result.filePath).equals(data)).toBe(true);
    expect(filesOf('resume')).toEqual(['resume~1.zip']);
  });

  // Each broken length rule fails with its text, deletes the file and drops the record.
  it.each([
    ['no-length', 0, 'Download failed: 200 response missing valid Content-Length'],
    ['gzip', 0, /^Download failed: length mismatch \(received 4000, expected \d+\)$/],
    ['wrong-start', 1000, 'Download failed: resume offset mismatch (server started at 0, requested 1000)'],
    ['no-range', 1000, 'Download failed: 206 response missing valid Content-Length or Content-Range'],
    ['wrong-total', 1000, 'Download failed: total length mismatch (file 4000, expected 4001)'],
  ])('length rule: %s', async (mode, offset, message) => {
    const id = `rule-${mode}`;
    const { data } = serve(id, 4000);
    const path = join(files.dir, `${id}.zip`);
    if (offset) {
      writeFileSync(path, data.subarray(0, offset));
      localStorage.setItem(RESUME_KEY_PREFIX + id, JSON.stringify({ path, bytes: offset }));
    }
    api.state.data.downloads.control('package', id, { mode });
    const progress: DownloadProgress[] = [];
    const error = (await run(id, progress).catch((e: unknown) => e)) as Error & { code?: string };
    expect(error).toBeInstanceOf(Error);
    expect(error.message).toMatch(message);
    expect(error.code).toBe('DOWNLOAD_LENGTH_MISMATCH');
    expect(last(progress)).toMatchObject({ phase: 'failed', message: error.message });
    expect(files.exists(path)).toBe(false);
    expect(record(id)).toBeNull();
  });

  // Every way a partial meets the server's answer, each run until the package
  // is whole (at most two attempts). `before`: bytes on disk (-1: none) and
  // the record; `firstError`: how the first attempt fails, if it does; `kept`:
  // whether its partial and record stay for the next; `quiet`: the body ends
  // as WebKitGTK ends one the server cut off, as if it were whole.
  it.each([
    { name: '206 with the right Content-Range continues the partial', disk: 1000, rec: {}, control: null,
      firstError: null, kept: null, asked: [['bytes=1000-', 206]], resumed: true },
    { name: '200 to a Range request starts again from 0', disk: 1000, rec: {}, control: { mode: 'ignore-range' },
      firstError: null, kept: null, asked: [['bytes=1000-', 200]], resumed: false },
    { name: '416 drops the record and fetches the whole package at once', disk: 5000, rec: { bytes: 5000 }, control: null,
      firstError: null, kept: null, asked: [['bytes=5000-', 416], [null, 200]], resumed: false, size: 3000 },
    { name: 'a Content-Range starting elsewhere fails, and the next attempt starts over', disk: 1000, rec: {}, control: { mode: 'wrong-start', times: 1 },
      firstError: 'Download failed: resume offset mismatch (server started at 0, requested 1000)', kept: false,
      asked: [['bytes=1000-', 206], [null, 200]], resumed: false },
    { name: 'a wrong total fails, and the next attempt starts over', disk: 1000, rec: {}, control: { mode: 'wrong-total', times: 1 },
      firstError: 'Download failed: total length mismatch (file 4000, expected 4001)', kept: false,
      asked: [['bytes=1000-', 206], [null, 200]], resumed: false },
    { name: 'a total other than the recorded one starts over at once', disk: 1000, rec: { total: 4000 }, control: { mode: 'wrong-total', times: 1 },
      firstError: null, kept: null, asked: [['bytes=1000-', 206], [null, 200]], resumed: false },
    { name: 'a partial that grew past its record is cut to it', disk: 1500, rec: {}, control: null,
      firstError: null, kept: null, asked: [['bytes=1000-', 206]], resumed: true },
    { name: 'a partial shorter than its record starts over', disk: 600, rec: {}, control: null,
      firstError: null, kept: null, asked: [[null, 200]], resumed: false },
    { name: 'a record naming a file that is gone starts over', disk: -1, rec: {}, control: null,
      firstError: null, kept: null, asked: [[null, 200]], resumed: false },
    { name: 'a connection dropped mid-body (a read error) resumes', disk: -1, rec: null, control: { mode: 'cut', at: 2000, chunk: 500, times: 1 },
      firstError: 'Download failed: the connection closed after 2000 of 4000 bytes', kept: true, asked: [[null, 200], ['bytes=2000-', 206]], resumed: true },
    { name: 'a connection dropped mid-body, ended as if whole, resumes', disk: -1, rec: null, control: { mode: 'cut', at: 2000, chunk: 500, times: 1 }, quiet: true,
      firstError: 'Download failed: the connection closed after 2000 of 4000 bytes', kept: true, asked: [[null, 200], ['bytes=2000-', 206]], resumed: true },
    { name: 'a resumed answer dropped mid-body, ended as if whole, resumes again', disk: 1000, rec: {}, control: { mode: 'cut', at: 1000, chunk: 500, times: 1 }, quiet: true,
      firstError: 'Download failed: the connection closed after 1000 of 3000 bytes', kept: true, asked: [['bytes=1000-', 206], ['bytes=2000-', 206]], resumed: true },
  ] as const)('$name', async (row) => {
    const id = `resume-${row.name.replace(/\W+/g, '-').slice(0, 40)}`;
    const { data } = serve(id, (row as { size?: number }).size ?? 4000);
    const path = join(files.dir, `${id}.zip`);
    if (row.disk >= 0) writeFileSync(path, row.disk > data.length ? Buffer.alloc(row.disk, 9) : data.subarray(0, row.disk));
    if (row.rec) setRecord(id, { path, bytes: 1000, ...row.rec });
    if (row.control) api.state.data.downloads.control('package', id, row.control);
    const quiet = 'quiet' in row ? endCutBodiesQuietly() : null;
    try {
      let result = await run(id).catch((e: unknown) => e as Error);
      if (row.firstError !== null) {
        expect(result).toBeInstanceOf(Error);
        expect((result as Error).message).toMatch(row.firstError);
        expect([files.exists(path), record(id) !== null]).toEqual([row.kept, row.kept]);
        if (row.kept) expect(record(id).bytes).toBe(files.read(path).length);
        result = await run(id);
      }
      const whole = result as DownloadResult;
      expect(whole.resumed).toBe(row.resumed);
      expect(files.read(whole.filePath).equals(data)).toBe(true);
      expect(api.state.data.downloads.requests.filter((r) => r.id === id).map((r) => [r.range, r.status])).toEqual(row.asked);
      expect(record(id)).toBeNull();
    } finally {
      quiet?.mockRestore();
    }
  });

  it('a stall keeps the file and a record of all of it, and the next attempt resumes from there', async () => {
    const { data } = serve('stall', 60_000);
    // Fewer reads than the 50 that once came between records.
    api.state.data.downloads.control('package', 'stall', { mode: 'stall', at: 30_000, chunk: 1000, gapMs: 1, times: 1 });
    const progress: DownloadProgress[] = [];
    await expect(run('stall', progress, FAST)).rejects.toThrow(/^Download stalled \(WebKitGTK stream idle > 0s\)$/);
    const saved = record('stall');
    expect(saved).toEqual({ path: join(files.dir, 'stall.zip'), bytes: 30_000, total: 60_000 });
    expect(files.read(saved.path).length).toBe(30_000);

    const result = await run('stall');
    expect(result.resumed).toBe(true);
    expect(api.state.data.downloads.requests[1].range).toBe('bytes=30000-');
    expect(files.read(result.filePath).equals(data)).toBe(true);
  });

  it('while the network pauses, the record and the progress count every read already on disk', async () => {
    const { data } = serve('paused', 200_000);
    // Two reads, fewer than the pieces on their way at once, then nothing until released.
    let release = () => {};
    const held = new Promise<void>((r) => (release = r));
    api.state.data.downloads.control('package', 'paused', { chunk: 50_000, holdAt: 100_000, release: held, times: 1 });
    const progress: DownloadProgress[] = [];
    const done = run('paused', progress);
    await waitFor(() => expect(record('paused')?.bytes).toBe(100_000));
    expect(last(progress)).toMatchObject({ phase: 'downloading', bytesDownloaded: 100_000 });
    release();
    expect(files.read((await done).filePath).equals(data)).toBe(true);
  });

  it('an error answer names the server code and keeps the record', async () => {
    const { data } = serve('blocked', 100);
    const path = join(files.dir, 'blocked.zip');
    writeFileSync(path, data.subarray(0, 10));
    localStorage.setItem(RESUME_KEY_PREFIX + 'blocked', JSON.stringify({ path, bytes: 10 }));
    api.state.inject('GET', '/api/v1/packages/:id/download', { status: 403, code: 'ACCOUNT_DISABLED', times: 1 });
    await expect(run('blocked')).rejects.toMatchObject({ message: 'Download failed: ACCOUNT_DISABLED', code: 'ACCOUNT_DISABLED' });
    expect(record('blocked')).toEqual({ path, bytes: 10 });
  });

  it('retries once when no head arrives in time, then fails: the server could not be reached', async () => {
    serve('hang', 100);
    api.state.data.downloads.control('package', 'hang', { mode: 'hang', holdMs: 5000 });
    const progress: DownloadProgress[] = [];
    await expect(
      downloadPackage(request('hang', { onProgress: (p) => progress.push(p), timeoutMs: 150, limits: FAST })),
    ).rejects.toThrow('Download failed: Could not reach the server. Check your internet connection and try again.');
    expect(progress.map((p) => p.message).filter(Boolean)).toContain('Network error, retrying (1/1)…');
    expect(api.state.data.downloads.requests.filter((r) => r.id === 'hang')).toHaveLength(2);
  });

  // Body reads of these sizes; the shell answers each save after a pause,
  // the `failAt`th piece (counting the empty start as 0) with an error.
  // `bodies: false`: a shell without the byte road (no numbered chains).
  async function saveInPieces(reads: number[], failAt?: number, bodies = true) {
    const data = body(reads.reduce((a, b) => a + b, 0));
    const stream = new ReadableStream({
      start: (c) => {
        let at = 0;
        for (const n of reads) c.enqueue(new Uint8Array(data.subarray(at, (at += n))));
        c.close();
      },
    });
    const response = new Response(stream, {
      headers: { 'Content-Length': String(data.length) },
    });
    const fetchSpy = vi.spyOn(globalThis, 'fetch').mockResolvedValueOnce(response);
    const invokeBytes = window.__KIVO__!.invokeBytes;
    if (!bodies) delete window.__KIVO__!.invokeBytes;
    bridge.sent.length = 0;
    bridge.bodies.length = 0;
    let onTheirWay = 0;
    let bytesOnTheirWay = 0;
    let most = 0;
    let mostBytes = 0;
    bridge.respond = async (m) => {
      const n = bridge.sent.filter((x) => x.cmd === 'save_package_chunk').indexOf(m);
      const bytes = (m.args.data as number[] | undefined)?.length ?? 0;
      most = Math.max(most, ++onTheirWay);
      mostBytes = Math.max(mostBytes, (bytesOnTheirWay += bytes));
      await new Promise((r) => setTimeout(r, 5));
      onTheirWay--;
      bytesOnTheirWay -= bytes;
      if (n === failAt) throw 'No space left on device';
      return files.answer(m);
    };
    const progress: DownloadProgress[] = [];
    try {
      return { data, progress, result: await run('pieces', progress).catch((e: unknown) => e), most, mostBytes };
    } finally {
      window.__KIVO__!.invokeBytes = invokeBytes;
      fetchSpy.mockRestore();
      await new Promise((r) => setTimeout(r, 20));
    }
  }

  it('saves large reads in ordered pieces, as many on their way at once as the memory bound allows, with one progress report per read', async () => {
    const wholePieces = SAVE_BYTES_IN_FLIGHT / SAVE_PIECE_BYTES + 1;
    const { data, progress, result, mostBytes } = await saveInPieces([SAVE_PIECE_BYTES + 12_345, wholePieces * SAVE_PIECE_BYTES]);
    expect(files.read((result as { filePath: string }).filePath).equals(data)).toBe(true);
    const saved = bridge.sent.filter((m) => m.cmd === 'save_package_chunk').map((m) => (m.args.data as number[]).length);
    expect(saved).toEqual([0, SAVE_PIECE_BYTES, 12_345, ...Array(wholePieces).fill(SAVE_PIECE_BYTES)]);
    // The empty start runs alone; the pieces go in one chain numbered from 0.
    const orders = bridge.bodies.map((b) => b.order);
    expect(orders[0]).toBeUndefined();
    expect(orders.slice(1).map((o) => o?.seq)).toEqual(saved.slice(1).map((_, i) => i));
    expect(new Set(orders.slice(1).map((o) => o?.chain)).size).toBe(1);
    // The reader runs ahead up to the bound, never a whole piece past it.
    expect(mostBytes).toBeGreaterThanOrEqual(SAVE_BYTES_IN_FLIGHT);
    expect(mostBytes).toBeLessThan(SAVE_BYTES_IN_FLIGHT + SAVE_PIECE_BYTES);
    expect(progress.filter((p) => p.phase === 'downloading' && p.bytesDownloaded > 0).map((p) => p.bytesDownloaded)).toEqual([
      SAVE_PIECE_BYTES + 12_345,
      data.length,
    ]);
  });

  it('without the byte road, keeps one piece on its way at a time', async () => {
    const { data, result, most } = await saveInPieces([3 * SAVE_PIECE_BYTES], undefined, false);
    expect(files.read((result as { filePath: string }).filePath).equals(data)).toBe(true);
    expect(bridge.bodies).toHaveLength(0);
    expect(most).toBe(1);
  });

  it('a failed piece fails the download with its error once the pieces sent have answered', async () => {
    const { progress, result } = await saveInPieces([5 * SAVE_PIECE_BYTES], 2);
    expect(result).toBe('No space left on device');
    expect(last(progress).phase).toBe('failed');
    // Nothing is sent after the failure is known.
    expect(bridge.sent.filter((m) => m.cmd === 'save_package_chunk').length).toBeLessThanOrEqual(2 + SAVE_BYTES_IN_FLIGHT / SAVE_PIECE_BYTES);
  });

  it('refuses a blank address', async () => {
    await expect(downloadPackage({ url: '  ', fileName: 'a.zip', downloadId: 'a' })).rejects.toThrow('Download URL is required');
  });
});

// The main window and a popout may start the same package's download at
// once; each download holds the package's claim until it ends. The claims
// here are the test bridge's copy of the shell's rule (testing/nativeFiles.ts):
// this test shows how a download meets a refusal, not that the shell refuses.
// The shell's own rule is guarded by its native test
// (tests/commands/downloads_test.cpp, APackageHasOneDownloadAndAFileOneWriter).
describe('two downloads at once', () => {
  it('a second download of a package is refused while the first runs, and runs into a file of its own once it has ended', async () => {
    const { data } = serve('twice', 200_000);
    // The server holds back the last bytes until the second download has been refused.
    let release = () => {};
    const held = new Promise<void>((r) => (release = r));
    api.state.data.downloads.control('package', 'twice', { chunk: 20_000, holdAt: 100_000, release: held, times: 1 });
    const first = downloadPackage(request('twice'));
    // Its request has reached the server: it holds the claim and is mid-transfer.
    await waitFor(() => expect(api.state.data.downloads.requests).toHaveLength(1));
    const progress: DownloadProgress[] = [];
    await expect(run('twice', progress)).rejects.toThrow('This package is already being downloaded');
    expect(last(progress).phase).toBe('failed');
    release();
    const result = await first;
    expect(files.read(result.filePath).equals(data)).toBe(true);

    // The first one's install may still be reading its file.
    const again = await run('twice');
    expect(again.filePath).not.toBe(result.filePath);
    expect(files.read(result.filePath).equals(data)).toBe(true);
    expect(files.read(again.filePath).equals(data)).toBe(true);
    expect(files.claims.size).toBe(0);
  });

  it('two packages whose files share a name download side by side', async () => {
    const a = serve('same-a', 100_000);
    const b = serve('same-b', 150_000);
    for (const id of ['same-a', 'same-b']) api.state.data.downloads.control('package', id, { chunk: 10_000, gapMs: 2, times: 1 });
    const [ra, rb] = await Promise.all(
      ['same-a', 'same-b'].map((id) => downloadPackage(request(id, { fileName: 'same.zip' }))),
    );
    expect(ra.filePath).not.toBe(rb.filePath);
    expect(files.read(ra.filePath).equals(a.data)).toBe(true);
    expect(files.read(rb.filePath).equals(b.data)).toBe(true);
  });
});

describe('partial downloads that can no longer be resumed', () => {
  // Deleted with their record at once, not left for the day-old clean-up;
  // one that can be resumed stays with its record. The claim ends either way.
  it.each([
    // case, package size (0: not served), partial left before, stand-in control, a save fails, kept
    ['the package gone from the server (404)', 0, 900, null, false, false],
    ['a server that takes no ranges, cut mid-body', 40_000, 0, { mode: 'cut', at: 20_000, chunk: 5000, ranges: 'none' }, false, false],
    ['a server that ignored the range asked, cut mid-body', 40_000, 1000, { mode: 'cut', at: 20_000, chunk: 5000, ranges: 'ignored' }, false, false],
    ['a save that failed (a full disk)', 40_000, 0, { chunk: 5000, gapMs: 2 }, true, false],
    ['a connection dropped (resumable)', 40_000, 0, { mode: 'cut', at: 20_000, chunk: 5000 }, false, true],
  ] as const)('%s', async (name, size, before, control, failSave, kept) => {
    const id = `partial-${name.replace(/\W+/g, '-')}`;
    if (size) serve(id, size);
    if (before) leavePartial(id, before);
    if (control) api.state.data.downloads.control('package', id, control);
    let saves = 0;
    if (failSave) {
      bridge.respond = (m) => {
        if (m.cmd === 'save_package_chunk' && (m.args.data as number[]).length > 0 && ++saves === 2) throw 'Failed to append chunk: No space left on device';
        return files.answer(m);
      };
    }
    await expect(run(id)).rejects.toThrow();
    expect(filesOf(id).length > 0).toBe(kept);
    expect(record(id) !== null).toBe(kept);
    expect(files.claims.size).toBe(0);
  });

  // Replaced on the server under the same id: the download starts over and
  // holds the new package (resumed, it would fail its digest).
  it.each([
    ['its size changed', { total: 3000 }, ['bytes=1000-', null]],
    ['its digest changed', { sha256: 'a'.repeat(64) }, [null]],
  ])('a partial whose package %s starts over', async (name, extra, ranges) => {
    const id = `changed-${name.replace(/\W+/g, '-')}`;
    const { data, sha256 } = serve(id, 4000);
    leavePartial(id, 1000, undefined, extra);
    const result = await downloadVerifiedPackage(request(id, { sha256 }));
    expect(files.read(result.filePath).equals(data)).toBe(true);
    expect(api.state.data.downloads.requests.filter((r) => r.id === id).map((r) => r.range)).toEqual(ranges);
  });

  it("a newer package of the plugin deletes the older packages' partials that no download holds", async () => {
    const { sha256 } = serve('new-pkg', 3000);
    const older = leavePartial('old-pkg', 500, undefined, { group: 'plugin-7' });
    const busy = leavePartial('busy-pkg', 500, undefined, { group: 'plugin-7' });
    files.claims.set('dl-other-window', { key: 'busy-pkg', file: 'busy-pkg.zip' });
    const unrelated = leavePartial('other-pkg', 500, undefined, { group: 'plugin-8' });
    // An older package stored under the new one's file name: that file is the new download's now.
    setRecord('renamed-pkg', { path: join(files.dir, 'new-pkg.zip'), bytes: 100, group: 'plugin-7' });
    await downloadVerifiedPackage(request('new-pkg', { sha256, group: 'plugin-7' }));
    expect([files.exists(older), record('old-pkg'), record('renamed-pkg')]).toEqual([false, null, null]);
    expect([files.exists(busy), files.exists(unrelated)]).toEqual([true, true]);
    expect([record('busy-pkg'), record('other-pkg')]).toEqual([expect.any(Object), expect.any(Object)]);
  });
});

describe('downloadVerifiedPackage', () => {
  it('passes a digest given in upper case', async () => {
    const { sha256 } = serve('ok', 5000);
    const progress: DownloadProgress[] = [];
    const result = await downloadVerifiedPackage(request('ok', { sha256: ` ${sha256.toUpperCase()} `, onProgress: (p) => progress.push(p) }));
    expect(result).toMatchObject({ bytesDownloaded: 5000, sha256: sha256.toUpperCase(), verified: true });
    // The shell hashed the pieces as they came: the file is not read again.
    expect(bridge.sent.some((m) => m.cmd === 'calculate_sha256')).toBe(false);
    expect(progress.map((p) => p.phase)).toEqual(expect.arrayContaining(['downloading', 'verifying', 'verified']));
    expect(last(progress)).toEqual({ phase: 'verified', bytesDownloaded: 5000, totalBytes: 5000, percent: 100, message: 'Package verified successfully' });
  });

  // Never installed: the file is deleted and the download fails.
  it.each([
    ['differs', false],
    ['cannot be computed', true],
  ])('refuses a file whose digest %s', async (_, unreadable) => {
    const { sha256 } = serve('bad', 5000);
    if (unreadable) {
      // The shell took no digest while saving, and cannot read the file.
      bridge.respond = (m) => {
        if (m.cmd === 'calculate_sha256') throw 'Failed to open file: Permission denied';
        const answer = files.answer(m);
        return m.cmd === 'finish_download' ? { path: (answer as { path: string }).path } : answer;
      };
    }
    const progress: DownloadProgress[] = [];
    await expect(
      downloadVerifiedPackage(request('bad', { sha256: unreadable ? sha256 : 'a'.repeat(64), onProgress: (p) => progress.push(p) })),
    ).rejects.toThrow(/^SHA-256 checksum mismatch$/);
    expect(filesOf('bad')).toEqual([]);
    expect(last(progress)).toMatchObject({ phase: 'failed', message: 'SHA-256 checksum mismatch' });
  });

  it('says when the mismatching file could not be removed', async () => {
    serve('stuck', 100);
    bridge.respond = (m) => {
      if (m.cmd === 'delete_file') throw 'Failed to delete file: busy';
      return files.answer(m);
    };
    await expect(downloadVerifiedPackage(request('stuck', { sha256: 'b'.repeat(64) }))).rejects.toThrow(
      'SHA-256 checksum mismatch (cleanup of downloaded file failed)',
    );
  });

  it.each([
    ['', 'Package SHA-256 is required before installation'],
    ['abc', 'Package SHA-256 has invalid format (expected 64-character hex string)'],
    ['g'.repeat(64), 'Package SHA-256 has invalid format (expected 64-character hex string)'],
  ])('refuses the digest %j before downloading', async (digest, message) => {
    await expect(downloadVerifiedPackage({ url: url('none'), sha256: digest, fileName: 'x.zip', downloadId: 'x' })).rejects.toThrow(message);
    expect(api.state.data.downloads.requests).toHaveLength(0);
  });
});

describe('names and sizes', () => {
  it.each([
    ['my plugin 2.ZIP', 'my_plugin_2.zip'],
    ['pack.tar.gz', 'pack.tar.zip'],
    ['x.kivopkg', 'x.kivopkg'],
    ['   ', 'download.zip'],
    ['../../etc/passwd', '.._.._etc_passwd.zip'],
    ['胶片.zip', '__.zip'],
    ['a'.repeat(250) + '.zip', 'a'.repeat(200) + '.zip'],
  ])('%s is stored as %s', (name, expected) => {
    expect(localDownloadName(name, 'id')).toBe(expected);
  });

  it('falls back to the id, then to download.zip', () => {
    expect(localDownloadName(undefined, '42')).toBe('42.zip');
    expect(localDownloadName(undefined, undefined)).toBe('download.zip');
  });

  it.each([
    [LARGE_DOWNLOAD_BYTES, '100 MB'],
    [LARGE_DOWNLOAD_BYTES + 1, '100 MB'],
    [1_610_612_736, '1.5 GB'],
  ])('%i bytes read %s', (bytes, text) => expect(formatDownloadSize(bytes)).toBe(text));

  it.each([
    [LARGE_DOWNLOAD_BYTES, false, null],
    [LARGE_DOWNLOAD_BYTES + 1, false, LARGE_DOWNLOAD_BYTES + 1],
    [LARGE_DOWNLOAD_BYTES + 1, true, null],
  ])('a package of %i bytes (approved %s) needs approval for %s', async (size, approved, expected) => {
    // The probe reads only the HEAD answer's length: a stub answer stands in.
    const head = `${api.origin}/probe-${size}`;
    const original = globalThis.fetch;
    globalThis.fetch = (async () => new Response(null, { status: 200, headers: { 'content-length': String(size) } })) as typeof fetch;
    try {
      expect(await sizeNeedingApproval(head, approved)).toBe(expected);
    } finally {
      globalThis.fetch = original;
    }
  });

  it('skips the check when the notice is off or the size is unknown', async () => {
    localStorage.setItem('kivo_settings_notify_large_downloads', 'false');
    expect(await sizeNeedingApproval(url('none'), false, auth)).toBeNull();
    localStorage.clear();
    expect(await sizeNeedingApproval(`${api.origin}/api/v1/packages/none/download`, false, auth)).toBeNull();
    serve('small', 10);
    expect(await sizeNeedingApproval(url('small'), false, auth)).toBeNull();
  });
});
