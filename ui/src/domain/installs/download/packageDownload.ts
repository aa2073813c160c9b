// Streams a package from the API server to disk chunk by chunk, resuming an
// interrupted transfer with a Range request, and checks its length.
import { deleteFile, isDesktopMode, resumePackageDownload, savePackageChunk } from '@/shared/bridge';
import { chunkSaver } from './chunkSaver';
import { handleTerminalBlockedCode } from '@/shared/api';
import { localDownloadName } from './downloadNames';
import { lengthRuleViolation, parseContentRange, parseDecimal } from './lengthRules';
import { clearResumeRecord, readResumeRecord, writeResumeRecord, type ResumeRecord } from './resumeRecords';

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
 * The download id's record, once its file is cut to the recorded length (the
 * file may hold more: a read's pieces written before a stall or a crash let
 * the record catch up). Null, and the record dropped, when the file holds
 * less or is gone: the download starts over.
 */
async function resumableRecord(downloadId: string | undefined, localName: string): Promise<ResumeRecord | null> {
  const record = readResumeRecord(downloadId);
  if (!record || record.bytes <= 0) return null;
  try {
    const { path } = await resumePackageDownload(localName, record.bytes);
    return { path, bytes: record.bytes };
  } catch {
    clearResumeRecord(downloadId);
    return null;
  }
}

/**
 * Downloads `url` into the data root's downloads folder (a plain browser
 * keeps the body in memory). Resumes from the download id's record when the
 * server answers the range with 206.
 */
export async function downloadPackage(
  url: string,
  fileName: string | undefined,
  downloadId: string | undefined,
  onProgress?: ProgressCallback,
  timeoutMs: number = DEFAULT_HEAD_TIMEOUT_MS,
  headers?: Record<string, string>,
  limits: DownloadLimits = DEFAULT_DOWNLOAD_LIMITS,
): Promise<DownloadResult> {
  const report: ProgressCallback = (p) => onProgress?.(p);
  if (!url || !url.trim()) throw new DownloadError('Download URL is required');
  const desktop = isDesktopMode();
  const localName = localDownloadName(fileName, downloadId);
  const record = desktop ? await resumableRecord(downloadId, localName) : null;
  const offset = record?.bytes ?? 0;
  report(
    offset === 0
      ? { phase: 'downloading', bytesDownloaded: 0, percent: 0 }
      : { phase: 'downloading', bytesDownloaded: offset, message: `Resuming from ${offset} bytes…` },
  );

  const { response, controller } = await requestHead(url, headers, offset, timeoutMs, limits, report, offset);
  if (!response.ok) {
    const code = await errorCodeOf(response);
    if (response.status === 403 && code === 'ACCOUNT_DISABLED') handleTerminalBlockedCode(code, bearerOf(headers));
    if (response.status === 416 && desktop) {
      // The server refuses the recorded range for good: start over next time.
      clearResumeRecord(downloadId);
      await savePackageChunk(new Uint8Array(0), localName).catch(() => undefined);
    }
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
  let target: string;
  let bytes = 0;
  const kept: Uint8Array[] = [];
  if (desktop) {
    if (resuming && record?.path) {
      target = record.path;
      bytes = offset;
    } else {
      target = (await savePackageChunk(new Uint8Array(0), localName)).path;
    }
  } else {
    target = `/tmp/kivo-downloads/${localName}`;
    bytes = resuming ? offset : 0;
  }

  // A read counts once all of it is on disk; progress and the resume record follow that.
  const chunkDone = (size: number) => {
    bytes = size;
    report({ phase: 'downloading', bytesDownloaded: bytes, totalBytes: total, percent: percentOf(bytes, total) });
    if (desktop) writeResumeRecord(downloadId, { path: target, bytes });
  };
  const saver = desktop ? chunkSaver(localName, chunkDone) : null;
  try {
    for (;;) {
      const { done, value } = await readWithStallLimit(reader, controller, limits.stallMs);
      if (done) break;
      if (!value || value.length === 0) continue;
      if (saver) {
        await saver.add(value);
      } else {
        kept.push(value);
        chunkDone(bytes + value.length);
      }
    }
    await saver?.finish();
  } catch (error) {
    await saver?.abandon();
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
    if (desktop) await deleteFile(target).catch(() => undefined);
    clearResumeRecord(downloadId);
    report({ phase: 'failed', bytesDownloaded: bytes, totalBytes: total, message: violation });
    throw new DownloadError(violation, 'DOWNLOAD_LENGTH_MISMATCH');
  }

  report({ phase: 'completed', bytesDownloaded: bytes, totalBytes: bytes, percent: 100 });
  const result: DownloadResult = { filePath: target, fileName: localName, bytesDownloaded: bytes, resumed: resuming };
  if (!desktop) result.body = concat(kept);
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
