// Streams a package from the API server to disk chunk by chunk, resuming an
// interrupted transfer with a Range request, and checks its length.
import { isDesktopMode, resumePackageDownload, savePackageChunk } from '@/shared/bridge';
import { chunkSaver } from './chunkSaver';
import { handleTerminalBlockedCode } from '@/shared/api';
import { claimFile, discardUnheld, type ClaimedFile } from './claimedFile';
import { localDownloadName } from './downloadNames';
import { lengthRuleViolation, parseContentRange, parseDecimal } from './lengthRules';
import {
  clearResumeRecord,
  readResumeRecord,
  recordsOfGroup,
  writeResumeRecord,
  type ResumeRecord,
} from './resumeRecords';

export type DownloadPhase = 'downloading' | 'verifying' | 'verified' | 'completed' | 'failed';

export interface DownloadProgress {
  phase: DownloadPhase;
  bytesDownloaded: number;
  totalBytes?: number;
  percent?: number;
  message?: string;
}

export type ProgressCallback = (progress: DownloadProgress) => void;

export interface DownloadResult {
  filePath: string;
  fileName: string;
  bytesDownloaded: number;
  resumed: boolean;
  /** A plain browser keeps the body in memory (development only), for the digest check. */
  body?: Uint8Array;
}

/** The time limits of a transfer; tests shorten them. */
export interface DownloadLimits {
  /** A body read that yields nothing this long aborts the transfer. */
  stallMs: number;
  /** The pause before the second attempt. */
  retryDelayMs: number;
}

/** What the catalogue says of the package, to tell a partial of another package apart. */
export interface PackageFacts {
  sha256?: string;
  /** The plugin the package is of. */
  group?: string;
}

export const DEFAULT_DOWNLOAD_LIMITS: DownloadLimits = { stallMs: 60_000, retryDelayMs: 1_000 };
export const DEFAULT_HEAD_TIMEOUT_MS = 120_000;
const ATTEMPTS = 2;
/** The desktop shell's name in the stall message. */
const SHELL_NAME = 'WebKitGTK';

/** A download failure; `code` names the server's error code or the length fault. */
export class DownloadError extends Error {
  code?: string;
  constructor(message: string, code?: string) {
    super(message);
    this.name = 'DownloadError';
    if (code !== undefined) this.code = code;
  }
}

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));
const percentOf = (bytes: number, total: number | undefined) =>
  total !== undefined && total > 0 ? Math.round((bytes / total) * 100) : undefined;
const bearerOf = (headers?: Record<string, string>) => {
  const value = Object.entries(headers ?? {}).find(([k]) => k.toLowerCase() === 'authorization')?.[1];
  return value?.startsWith('Bearer ') ? value.slice(7) : null;
};

async function errorCodeOf(response: Response): Promise<string> {
  try {
    const body = (await response.json()) as { error?: { code?: unknown } };
    if (typeof body?.error?.code === 'string') return body.error.code;
  } catch {
    // A body that is not JSON: the status names the failure.
  }
  return `HTTP ${response.status}`;
}

/** GET with at most two attempts, each limited to `timeoutMs` until the head arrives. */
async function requestHead(
  url: string,
  headers: Record<string, string> | undefined,
  offset: number,
  timeoutMs: number,
  limits: DownloadLimits,
  report: ProgressCallback,
  bytesOnDisk: number,
): Promise<{ response: Response; controller: AbortController }> {
  for (let attempt = 1; ; attempt++) {
    const controller = new AbortController();
    const timer = setTimeout(() => controller.abort(), timeoutMs);
    const sent: Record<string, string> | undefined =
      offset > 0 ? { ...(headers ?? {}), Range: `bytes=${offset}-` } : headers;
    try {
      // Kept out of the HTTP cache: the body goes to disk once anyway, and
      // WebKit reads a body it may cache about three times more slowly.
      const response = await fetch(url, { method: 'GET', headers: sent, signal: controller.signal, cache: 'no-store' });
      return { response, controller };
    } catch (error) {
      if (attempt < ATTEMPTS) {
        report({ phase: 'downloading', bytesDownloaded: bytesOnDisk, message: `Network error, retrying (${attempt}/${ATTEMPTS - 1})…` });
        await sleep(limits.retryDelayMs);
        continue;
      }
      report({ phase: 'failed', bytesDownloaded: bytesOnDisk });
      const message = error instanceof Error && error.message ? error.message : 'Network error';
      throw new DownloadError(`Download failed: ${message}`);
    } finally {
      clearTimeout(timer);
    }
  }
}

/** One body read, or a stall after `stallMs` without data (the request is then aborted). */
async function readWithStallLimit(
  reader: ReadableStreamDefaultReader<Uint8Array>,
  controller: AbortController,
  stallMs: number,
): Promise<ReadableStreamReadResult<Uint8Array>> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const stall = new Promise<never>((_, reject) => {
    timer = setTimeout(() => {
      // Rejected before the abort, so the race reports the stall and not the abort.
      const mode = isDesktopMode() ? SHELL_NAME : 'Browser';
      reject(new DownloadError(`Download stalled (${mode} stream idle > ${Math.round(stallMs / 1000)}s)`));
      controller.abort();
    }, stallMs);
  });
  try {
    return await Promise.race([reader.read(), stall]);
  } catch (error) {
    if (error instanceof DownloadError) throw error;
    throw new DownloadError(`Download failed: ${error instanceof Error && error.message ? error.message : 'Network error'}`);
  } finally {
    clearTimeout(timer);
  }
}

/**
 * The download id's record when it belongs to this claim's file and to the
 * same package, once the file is cut to the recorded length (the file may
 * hold more: a read's pieces written before a stall or a crash let the record
 * catch up). Null, and the record dropped, otherwise: the download starts
 * over, and a record's file that is not this claim's (the name was another
 * download's when it began) is deleted unless in use.
 */
async function resumableRecord(downloadId: string | undefined, file: ClaimedFile, facts: PackageFacts): Promise<ResumeRecord | null> {
  const record = readResumeRecord(downloadId);
  if (!record) return null;
  const samePackage = !facts.sha256 || !record.sha256 || record.sha256.toLowerCase() === facts.sha256.toLowerCase();
  if (record.path === file.path && samePackage && record.bytes > 0) {
    try {
      await resumePackageDownload(file.fileName, record.bytes, file.claim);
      return record;
    } catch {
      // Shorter than its record, or gone.
    }
  }
  clearResumeRecord(downloadId);
  if (record.path !== file.path) await discardUnheld(record.path);
  return null;
}

/**
 * A newer package of the plugin is on its way: the older ones' partials can
 * never finish. One with this download's file name is this download's file
 * now: only its record goes.
 */
async function dropOlderPackages(group: string | undefined, downloadId: string | undefined, file: ClaimedFile): Promise<void> {
  if (!group || !downloadId) return;
  for (const older of recordsOfGroup(group, downloadId)) {
    if (older.record.path === file.path || (await discardUnheld(older.record.path))) clearResumeRecord(older.downloadId);
  }
}

/** A 206 whose whole size differs from the recorded one is the tail of another file. */
function packageChanged(record: ResumeRecord | null, response: Response): boolean {
  if (response.status !== 206 || record?.total === undefined) return false;
  const { total } = parseContentRange(response.headers.get('content-range'));
  return total !== undefined && total !== record.total;
}

/**
 * Downloads `url` into the data root's downloads folder (a plain browser
 * keeps the body in memory). Resumes from the download id's record when the
 * server answers the range with 206. In the desktop app the download holds
 * the package's claim throughout, so a second download of it (another
 * window's) is refused, and it leaves a partial file only where its resume
 * record points: one that cannot be resumed is deleted.
 */
export async function downloadPackage(
  url: string,
  fileName: string | undefined,
  downloadId: string | undefined,
  onProgress?: ProgressCallback,
  timeoutMs: number = DEFAULT_HEAD_TIMEOUT_MS,
  headers?: Record<string, string>,
  limits: DownloadLimits = DEFAULT_DOWNLOAD_LIMITS,
  facts: PackageFacts = {},
): Promise<DownloadResult> {
  const report: ProgressCallback = (p) => onProgress?.(p);
  if (!url || !url.trim()) throw new DownloadError('Download URL is required');
  const localName = localDownloadName(fileName, downloadId);
  if (!isDesktopMode()) return transfer({ url, localName, downloadId, report, timeoutMs, headers, limits, facts, file: null });

  let file: ClaimedFile;
  try {
    file = await claimFile(downloadId, localName);
  } catch (error) {
    report({ phase: 'failed', bytesDownloaded: 0 });
    throw new DownloadError(error instanceof Error ? error.message : String(error));
  }
  try {
    await dropOlderPackages(facts.group, downloadId, file);
    return await transfer({ url, localName, downloadId, report, timeoutMs, headers, limits, facts, file });
  } finally {
    // Whatever way out the transfer took: a partial stays only for its record.
    await (readResumeRecord(downloadId)?.path === file.path ? file.release() : file.discard());
  }
}

interface Transfer {
  url: string;
  localName: string;
  downloadId: string | undefined;
  report: ProgressCallback;
  timeoutMs: number;
  headers: Record<string, string> | undefined;
  limits: DownloadLimits;
  facts: PackageFacts;
  /** The claimed file (desktop app); null: the body stays in memory. */
  file: ClaimedFile | null;
}

async function transfer({ url, localName, downloadId, report, timeoutMs, headers, limits, facts, file }: Transfer): Promise<DownloadResult> {
  const record = file ? await resumableRecord(downloadId, file, facts) : null;
  let offset = record?.bytes ?? 0;
  report(
    offset === 0
      ? { phase: 'downloading', bytesDownloaded: 0, percent: 0 }
      : { phase: 'downloading', bytesDownloaded: offset, message: `Resuming from ${offset} bytes…` },
  );

  let { response, controller } = await requestHead(url, headers, offset, timeoutMs, limits, report, offset);
  if (packageChanged(record, response)) {
    // The package was replaced under the same id: its recorded bytes are of no use.
    controller.abort();
    clearResumeRecord(downloadId);
    offset = 0;
    report({ phase: 'downloading', bytesDownloaded: 0, percent: 0, message: 'The package changed on the server, downloading it again…' });
    ({ response, controller } = await requestHead(url, headers, 0, timeoutMs, limits, report, 0));
  }
  if (!response.ok) {
    const code = await errorCodeOf(response);
    if (response.status === 403 && code === 'ACCOUNT_DISABLED') handleTerminalBlockedCode(code, bearerOf(headers));
    // The recorded range is refused for good, or the package is gone: nothing to resume.
    if ([404, 410, 416].includes(response.status)) clearResumeRecord(downloadId);
    report({ phase: 'failed', bytesDownloaded: offset });
    throw new DownloadError(`Download failed: ${code}`, code);
  }

  const partial = response.status === 206;
  const contentLength = parseDecimal(response.headers.get('content-length'));
  const range = parseContentRange(response.headers.get('content-range'));
  const expected = partial && contentLength > 0 ? offset + contentLength : contentLength;
  const total = Number.isFinite(expected) ? expected : undefined;
  const reader = response.body?.getReader();
  if (!reader) {
    report({ phase: 'failed', bytesDownloaded: offset });
    throw new DownloadError('Download failed: response body is not readable');
  }

  const resuming = partial && offset > 0;
  // A server that ignored the range asked, or says it takes none, will not resume this one either.
  const resumable = !(offset > 0 && !partial) && response.headers.get('accept-ranges')?.trim().toLowerCase() !== 'none';
  if (!resumable) clearResumeRecord(downloadId);
  const wholeSize = partial ? range.total : total;
  let target: string;
  let bytes = 0;
  const kept: Uint8Array[] = [];
  if (file) {
    if (resuming) {
      target = file.path;
      bytes = offset;
    } else {
      target = (await savePackageChunk(new Uint8Array(0), file.fileName, undefined, file.claim)).path;
    }
  } else {
    target = `/tmp/kivo-downloads/${localName}`;
    bytes = resuming ? offset : 0;
  }

  // A read counts once all of it is on disk; progress and the resume record follow that.
  const chunkDone = (size: number) => {
    bytes = size;
    report({ phase: 'downloading', bytesDownloaded: bytes, totalBytes: total, percent: percentOf(bytes, total) });
    if (file && resumable) writeResumeRecord(downloadId, { path: target, bytes, total: wholeSize, sha256: facts.sha256, group: facts.group });
  };
  const saver = file ? chunkSaver(file.fileName, chunkDone, file.claim) : null;
  try {
    for (;;) {
      const { done, value } = await readWithStallLimit(reader, controller, limits.stallMs);
      if (done) break;
      if (!value || value.length === 0) continue;
      if (saver) {
        await saver.add(value).catch((error: unknown) => {
          // Most often a full disk, which the partial helps to fill: it goes.
          clearResumeRecord(downloadId);
          throw error;
        });
      } else {
        kept.push(value);
        chunkDone(bytes + value.length);
      }
    }
    await saver?.finish();
  } catch (error) {
    await saver?.abandon();
    controller.abort();
    report({ phase: 'failed', bytesDownloaded: bytes, totalBytes: total, message: (error as Error).message });
    throw error;
  }
  clearResumeRecord(downloadId);

  const violation = lengthRuleViolation({
    partial,
    contentLength,
    rangeStart: range.start,
    rangeTotal: range.total,
    offset,
    responseBytes: resuming ? bytes - offset : bytes,
  });
  if (violation) {
    report({ phase: 'failed', bytesDownloaded: bytes, totalBytes: total, message: violation });
    throw new DownloadError(violation, 'DOWNLOAD_LENGTH_MISMATCH');
  }

  let filePath = target;
  if (file) {
    try {
      filePath = await file.finish();
    } catch (error) {
      const message = `Download failed: ${error instanceof Error ? error.message : String(error)}`;
      report({ phase: 'failed', bytesDownloaded: bytes, totalBytes: total, message });
      throw new DownloadError(message);
    }
  }
  report({ phase: 'completed', bytesDownloaded: bytes, totalBytes: bytes, percent: 100 });
  const result: DownloadResult = { filePath, fileName: localName, bytesDownloaded: bytes, resumed: resuming };
  if (!file) result.body = concat(kept);
  return result;
}

function concat(parts: Uint8Array[]): Uint8Array {
  const out = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
  let at = 0;
  for (const p of parts) {
    out.set(p, at);
    at += p.length;
  }
  return out;
}
