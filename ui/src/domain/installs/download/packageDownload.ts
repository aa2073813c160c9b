// Streams a package from the API server to disk chunk by chunk, resuming an
// interrupted transfer with a Range request, and checks its length.
import { isDesktopMode, resumePackageDownload } from '@/shared/bridge';
import { handleTerminalBlockedCode, remoteFetch, timeoutReason } from '@/shared/api';
import { errorText } from '@/shared/lib/errorText';
import { fileSink, memorySink, type BodySink } from './bodySinks';
import { claimFile, discardUnheld, type ClaimedFile } from './claimedFile';
import { localDownloadName } from './downloadNames';
import { announcedLength, lengthRuleViolation, parseContentRange, parseDecimal, type ContentRange } from './lengthRules';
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
  /** The shell's digest of the file, when it hashed the body as it came. */
  sha256?: string;
}

/** The time limits of a transfer; tests shorten them. */
export interface DownloadLimits {
  /** A body read that yields nothing this long aborts the transfer. */
  stallMs: number;
  /** The pause before the second attempt. */
  retryDelayMs: number;
}

/** One download: where from, under which names, and what the catalogue says of the package. */
export interface DownloadRequest {
  url: string;
  /** The catalogue's file name (the local name is made from it). */
  fileName?: string;
  /** The package or language file id: the resume record's key and the claim's. */
  downloadId?: string;
  onProgress?: ProgressCallback;
  headers?: Record<string, string>;
  /** The limit for the response head of each attempt (default 120 s). */
  timeoutMs?: number;
  limits?: DownloadLimits;
  /** The catalogue's digest: tells a partial of another package apart. */
  sha256?: string;
  /** The plugin the package is of: a download of it makes an older package's partial useless. */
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

/** The request with its defaults filled in. */
interface Resolved extends Required<Pick<DownloadRequest, 'url' | 'timeoutMs' | 'limits'>> {
  localName: string;
  downloadId: string | undefined;
  headers: Record<string, string> | undefined;
  report: ProgressCallback;
  sha256?: string;
  group?: string;
}

/** GET with at most two attempts, each limited to `timeoutMs` until the head arrives. */
async function requestHead(req: Resolved, offset: number): Promise<{ response: Response; controller: AbortController }> {
  for (let attempt = 1; ; attempt++) {
    const controller = new AbortController();
    const timer = setTimeout(() => controller.abort(timeoutReason(req.timeoutMs)), req.timeoutMs);
    const sent: Record<string, string> | undefined =
      offset > 0 ? { ...(req.headers ?? {}), Range: `bytes=${offset}-` } : req.headers;
    try {
      // Kept out of the HTTP cache: the body goes to disk once anyway, and
      // WebKit reads a body it may cache about three times more slowly.
      const response = await remoteFetch(req.url, { method: 'GET', headers: sent, signal: controller.signal, cache: 'no-store' });
      return { response, controller };
    } catch (error) {
      if (attempt < ATTEMPTS) {
        req.report({ phase: 'downloading', bytesDownloaded: offset, message: `Network error, retrying (${attempt}/${ATTEMPTS - 1})…` });
        await sleep(req.limits.retryDelayMs);
        continue;
      }
      req.report({ phase: 'failed', bytesDownloaded: offset });
      throw new DownloadError(`Download failed: ${errorText(error, 'Network error')}`);
    } finally {
      clearTimeout(timer);
    }
  }
}

/** The failure of a body the connection ended early, whether as a read error or as its end. */
const connectionClosed = (received: number, announced: number | undefined) =>
  new DownloadError(`Download failed: the connection closed after ${received}${announced === undefined ? '' : ` of ${announced}`} bytes`);

/**
 * One body read, or a stall after `stallMs` without data (the request is then
 * aborted); a read error fails with `lost()`.
 */
async function readWithStallLimit(
  reader: ReadableStreamDefaultReader<Uint8Array>,
  controller: AbortController,
  stallMs: number,
  lost: () => DownloadError,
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
    throw lost();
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
async function resumableRecord(req: Resolved, file: ClaimedFile): Promise<ResumeRecord | null> {
  const record = readResumeRecord(req.downloadId);
  if (!record) return null;
  const samePackage = !req.sha256 || !record.sha256 || record.sha256.toLowerCase() === req.sha256.toLowerCase();
  if (record.path === file.path && samePackage && record.bytes > 0) {
    try {
      await resumePackageDownload(file.fileName, record.bytes, file.claim);
      return record;
    } catch {
      // Shorter than its record, or gone.
    }
  }
  clearResumeRecord(req.downloadId);
  if (record.path !== file.path) await discardUnheld(record.path);
  return null;
}

/**
 * A newer package of the plugin is on its way: the older ones' partials can
 * never finish. One with this download's file name is this download's file
 * now: only its record goes.
 */
async function dropOlderPackages(req: Resolved, file: ClaimedFile): Promise<void> {
  if (!req.group || !req.downloadId) return;
  for (const older of recordsOfGroup(req.group, req.downloadId)) {
    if (older.record.path === file.path || (await discardUnheld(older.record.path))) clearResumeRecord(older.downloadId);
  }
}

/**
 * Why a resumed request's answer makes its recorded bytes useless (the
 * download then starts over at once), or null: a 206 whose whole size differs
 * from the recorded one is the tail of another file, and a 416 refuses the
 * recorded range for good.
 */
function reasonToStartOver(record: ResumeRecord | null, offset: number, response: Response): string | null {
  if (offset > 0 && response.status === 416) return 'The server cannot resume this download, downloading it again…';
  if (response.status !== 206 || record?.total === undefined) return null;
  const { total } = parseContentRange(response.headers.get('content-range'));
  return total !== undefined && total !== record.total ? 'The package changed on the server, downloading it again…' : null;
}

/** What a successful answer's head says of its body. */
interface Head {
  partial: boolean;
  contentLength: number;
  range: ContentRange;
  /** The bytes of the body, as the head announces them. */
  announced: number | undefined;
  /** The expected file size, for progress. */
  total: number | undefined;
  /** The whole package's size, for the resume record. */
  wholeSize: number | undefined;
}

function readHead(response: Response, offset: number): Head {
  const partial = response.status === 206;
  const contentLength = parseDecimal(response.headers.get('content-length'));
  const range = parseContentRange(response.headers.get('content-range'));
  const expected = partial && contentLength > 0 ? offset + contentLength : contentLength;
  const total = Number.isFinite(expected) ? expected : undefined;
  return { partial, contentLength, range, announced: announcedLength(partial, contentLength, range), total, wholeSize: partial ? range.total : total };
}

interface Opened {
  response: Response;
  controller: AbortController;
  reader: ReadableStreamDefaultReader<Uint8Array>;
  offset: number;
  head: Head;
}

/**
 * Asks for the body from the record's offset and opens the answer: an error
 * answer fails with the server's code, and an answer that makes the recorded
 * bytes useless drops the record and asks again for the whole package.
 */
async function openResponse(req: Resolved, record: ResumeRecord | null): Promise<Opened> {
  let offset = record?.bytes ?? 0;
  req.report(
    offset === 0
      ? { phase: 'downloading', bytesDownloaded: 0, percent: 0 }
      : { phase: 'downloading', bytesDownloaded: offset, message: `Resuming from ${offset} bytes…` },
  );
  let { response, controller } = await requestHead(req, offset);
  const startOver = reasonToStartOver(record, offset, response);
  if (startOver) {
    controller.abort();
    clearResumeRecord(req.downloadId);
    offset = 0;
    req.report({ phase: 'downloading', bytesDownloaded: 0, percent: 0, message: startOver });
    ({ response, controller } = await requestHead(req, 0));
  }
  if (!response.ok) {
    const code = await errorCodeOf(response);
    if (response.status === 403 && code === 'ACCOUNT_DISABLED') handleTerminalBlockedCode(code, bearerOf(req.headers));
    // The package is gone: nothing to resume.
    if ([404, 410, 416].includes(response.status)) clearResumeRecord(req.downloadId);
    req.report({ phase: 'failed', bytesDownloaded: offset });
    throw new DownloadError(`Download failed: ${code}`, code);
  }
  const reader = response.body?.getReader();
  if (!reader) {
    req.report({ phase: 'failed', bytesDownloaded: offset });
    throw new DownloadError('Download failed: response body is not readable');
  }
  return { response, controller, reader, offset, head: readHead(response, offset) };
}

/** Reads the body into the sink until its end (or a stall, a read error, a failed store). */
async function readBody(opened: Opened, sink: BodySink, stallMs: number): Promise<number> {
  let received = 0;
  const lost = () => connectionClosed(received, opened.head.announced);
  for (;;) {
    const { done, value } = await readWithStallLimit(opened.reader, opened.controller, stallMs, lost);
    if (done) break;
    if (!value || value.length === 0) continue;
    received += value.length;
    await sink.add(value);
  }
  await sink.settle();
  return received;
}

/**
 * Downloads `url` into the data root's downloads folder (a plain browser
 * keeps the body in memory). Resumes from the download id's record when the
 * server answers the range with 206. In the desktop app the download holds
 * the package's claim throughout, so a second download of it (another
 * window's) is refused, and it leaves a partial file only where its resume
 * record points: one that cannot be resumed is deleted.
 */
export async function downloadPackage(request: DownloadRequest): Promise<DownloadResult> {
  const { url, fileName, downloadId, onProgress, headers, timeoutMs = DEFAULT_HEAD_TIMEOUT_MS, limits = DEFAULT_DOWNLOAD_LIMITS } = request;
  const report: ProgressCallback = (p) => onProgress?.(p);
  if (!url || !url.trim()) throw new DownloadError('Download URL is required');
  const localName = localDownloadName(fileName, downloadId);
  const req: Resolved = { url, localName, downloadId, headers, report, timeoutMs, limits, sha256: request.sha256, group: request.group };
  if (!isDesktopMode()) return transfer(req, null);

  let file: ClaimedFile;
  try {
    file = await claimFile(downloadId, localName);
  } catch (error) {
    report({ phase: 'failed', bytesDownloaded: 0 });
    throw new DownloadError(errorText(error, 'Download failed'));
  }
  try {
    await dropOlderPackages(req, file);
    return await transfer(req, file);
  } finally {
    // Whatever way out the transfer took: a partial stays only for its record.
    await (readResumeRecord(downloadId)?.path === file.path ? file.release() : file.discard());
  }
}

/** `file`: the claimed file (desktop app); null: the body stays in memory. */
async function transfer(req: Resolved, file: ClaimedFile | null): Promise<DownloadResult> {
  const { report, downloadId } = req;
  const record = file ? await resumableRecord(req, file) : null;
  const opened = await openResponse(req, record);
  const { head, offset, response, controller } = opened;
  const resuming = head.partial && offset > 0;
  // A server that ignored the range asked, or says it takes none, will not resume this one either.
  const resumable = !(offset > 0 && !head.partial) && response.headers.get('accept-ranges')?.trim().toLowerCase() !== 'none';
  if (!resumable) clearResumeRecord(downloadId);

  let bytes = resuming ? offset : 0;
  const fail = (message: string | undefined) => report({ phase: 'failed', bytesDownloaded: bytes, totalBytes: head.total, message });
  // A read counts once all of it is stored; progress and the resume record follow that.
  const stored = (size: number) => {
    bytes = size;
    report({ phase: 'downloading', bytesDownloaded: bytes, totalBytes: head.total, percent: percentOf(bytes, head.total) });
    if (file && resumable) {
      writeResumeRecord(downloadId, { path: file.path, bytes, total: head.wholeSize, sha256: req.sha256, group: req.group });
    }
  };
  const sink = file ? fileSink(file, stored) : memorySink(req.localName, stored);
  let received: number;
  try {
    await sink.start(resuming);
    received = await readBody(opened, sink, req.limits.stallMs);
  } catch (error) {
    // Most often a full disk when a store failed, which the partial helps to fill: it goes.
    if (!(error instanceof DownloadError)) clearResumeRecord(downloadId);
    await sink.abandon();
    controller.abort();
    fail(errorText(error, 'Download failed'));
    throw error;
  }

  // WebKit ends a body the server cut off as if it were whole: an end short
  // of the announced length is a read error, and the partial stays for a resume.
  if (head.announced !== undefined && received < head.announced) {
    const error = connectionClosed(received, head.announced);
    fail(error.message);
    throw error;
  }
  clearResumeRecord(downloadId);

  const violation = lengthRuleViolation({
    partial: head.partial,
    contentLength: head.contentLength,
    rangeStart: head.range.start,
    rangeTotal: head.range.total,
    offset,
    responseBytes: received,
  });
  if (violation) {
    fail(violation);
    throw new DownloadError(violation, 'DOWNLOAD_LENGTH_MISMATCH');
  }

  let whole;
  try {
    whole = await sink.finish();
  } catch (error) {
    const message = `Download failed: ${errorText(error, 'the file could not be finished')}`;
    fail(message);
    throw new DownloadError(message);
  }
  report({ phase: 'completed', bytesDownloaded: bytes, totalBytes: bytes, percent: 100 });
  return { ...whole, fileName: req.localName, bytesDownloaded: bytes, resumed: resuming };
}
