// The one road of every remote call to the network. A request that gets no
// reply at all (no connection, or no answer within its time limit) fails the
// same way wherever it was sent: with the error that says, in the
// interface's language, that the server could not be reached.
import { t } from '@/shared/i18n';
import type { ApiError } from './apiError';

/** The error of a request that got no reply; `detail` says what failed underneath, for logs. */
export function unreachableError(detail: string): ApiError {
  return { code: 'NETWORK_ERROR', status: 0, message: t('common.serverUnreachable'), detail };
}

/** "Name: message" of what a failed request threw, for the detail. */
export function describeThrown(thrown: unknown): string {
  if (typeof thrown === 'object' && thrown !== null && 'message' in thrown) {
    const e = thrown as { name?: unknown; message?: unknown; cause?: unknown };
    let text = `${String(e.name ?? 'Error')}: ${String(e.message)}`;
    if (e.cause !== undefined && e.cause !== null) text += ` (cause: ${String(e.cause)})`;
    return text;
  }
  return 'Network request failed';
}

const isTimeout = (reason: unknown) =>
  typeof reason === 'object' && reason !== null && (reason as { name?: unknown }).name === 'TimeoutError';

/**
 * fetch, where a request that got no reply fails with `unreachableError`
 * (naming the method and the path). A request its caller aborted fails as
 * fetch failed it; a time limit is given as an abort whose reason is a
 * TimeoutError.
 */
export async function remoteFetch(url: string, init: RequestInit = {}): Promise<Response> {
  try {
    return await fetch(url, init);
  } catch (thrown) {
    const signal = init.signal;
    if (signal?.aborted && !isTimeout(signal.reason)) throw thrown;
    const path = url.replace(/^[a-z]+:\/\/[^/]*/i, '');
    throw unreachableError(`${describeThrown(thrown)} [${init.method ?? 'GET'} ${path.slice(0, 80)}]`);
  }
}

/** A time limit's abort reason: a TimeoutError naming the limit. */
export function timeoutReason(ms: number): Error {
  try {
    return new DOMException(`No reply within ${ms} ms`, 'TimeoutError');
  } catch {
    const error = new Error(`No reply within ${ms} ms`);
    error.name = 'TimeoutError';
    return error;
  }
}
