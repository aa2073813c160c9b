// Requests the console sends itself (multipart uploads, the CSV export):
// bearer header when signed in, an abort timer, and the error object of the
// shared client. Unlike apiFetch they never end the session on a 401.
import { apiErrorFromReply, getApiBaseUrl, getAuthHeader, isApiError, remoteFetch, timeoutReason, type ApiError } from '@/shared/api';

export interface DirectOptions {
  method: string;
  body?: FormData;
  timeoutMs?: number;
  /** The message of a failure that carries none of its own. */
  fallback: string;
}

function failure(thrown: unknown, fallback: string): ApiError {
  if (isApiError(thrown)) return thrown;
  const message = thrown instanceof Error && thrown.message ? thrown.message : fallback;
  return { code: 'NETWORK_ERROR', message, status: 0 };
}

export async function directRequest<T>(path: string, { method, body, timeoutMs, fallback }: DirectOptions): Promise<T> {
  const controller = new AbortController();
  const timer = timeoutMs ? setTimeout(() => controller.abort(timeoutReason(timeoutMs)), timeoutMs) : undefined;
  try {
    const headers = new Headers();
    const auth = getAuthHeader();
    if (auth) headers.set('Authorization', auth);
    const response = await remoteFetch(getApiBaseUrl() + path, { method, headers, body, signal: controller.signal });
    if (!response.ok) throw apiErrorFromReply(response.status, await response.text().catch(() => ''));
    if (response.status === 204) return undefined as T;
    return (await response.json()) as T;
  } catch (thrown) {
    throw failure(thrown, fallback);
  } finally {
    clearTimeout(timer);
  }
}

/** The user export as CSV text; a refused export fails with "Export failed (status)". */
export async function fetchCsvText(path: string): Promise<string> {
  const headers = new Headers();
  const auth = getAuthHeader();
  if (auth) headers.set('Authorization', auth);
  const response = await remoteFetch(getApiBaseUrl() + path, { headers });
  if (!response.ok) throw new Error(`Export failed (${response.status})`);
  return response.text();
}
