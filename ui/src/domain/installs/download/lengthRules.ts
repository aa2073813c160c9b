// The length rules every finished transfer must pass; the first broken one
// names the fault.

export interface TransferFacts {
  partial: boolean;
  contentLength: number; // NaN when absent or unreadable
  rangeStart?: number;
  rangeTotal?: number;
  offset: number;
  /** Bytes this response delivered. */
  responseBytes: number;
}

const validLength = (n: number) => Number.isFinite(n) && n >= 0;

/** The broken rule's message, or null when the transfer is whole. */
export function lengthRuleViolation(f: TransferFacts): string | null {
  if (f.partial) {
    if (!validLength(f.contentLength) || f.rangeStart === undefined || f.rangeTotal === undefined) {
      return 'Download failed: 206 response missing valid Content-Length or Content-Range';
    }
    if (f.rangeStart !== f.offset) {
      return `Download failed: resume offset mismatch (server started at ${f.rangeStart}, requested ${f.offset})`;
    }
    if (f.responseBytes !== f.contentLength) {
      return `Download failed: segment length mismatch (received ${f.responseBytes}, expected ${f.contentLength})`;
    }
    if (f.offset + f.responseBytes !== f.rangeTotal) {
      return `Download failed: total length mismatch (file ${f.offset + f.responseBytes}, expected ${f.rangeTotal})`;
    }
    return null;
  }
  if (!validLength(f.contentLength)) return 'Download failed: 200 response missing valid Content-Length';
  if (f.responseBytes !== f.contentLength) {
    return `Download failed: length mismatch (received ${f.responseBytes}, expected ${f.contentLength})`;
  }
  return null;
}

/** A decimal integer header; NaN when absent or not one. */
export const parseDecimal = (value: string | null): number =>
  value !== null && /^\s*\d+\s*$/.test(value) ? Number(value) : NaN;

export interface ContentRange {
  start?: number;
  end?: number;
  total?: number;
}

/** "bytes {start}-{end}/{total}", all three decimal; anything else gives nothing. */
export function parseContentRange(value: string | null): ContentRange {
  const m = /^bytes (\d+)-(\d+)\/(\d+)$/.exec((value ?? '').trim());
  return m ? { start: Number(m[1]), end: Number(m[2]), total: Number(m[3]) } : {};
}

/**
 * The bytes a response says its body holds: its Content-Length, or for a 206
 * without one, its Content-Range's span. Undefined when it says neither.
 */
export function announcedLength(partial: boolean, contentLength: number, range: ContentRange): number | undefined {
  if (validLength(contentLength)) return contentLength;
  if (partial && range.start !== undefined && range.end !== undefined && range.end >= range.start) return range.end - range.start + 1;
  return undefined;
}
