// The shared request function of the remote API: bearer token, time limit,
// the server's error body turned into ApiError, and the sign-out callbacks
// for a rejected or disabled session.
import { getApiBaseUrl } from './apiBase';
import { apiTimeouts } from './apiPaths';
import type { ApiError } from './apiError';
import { describeThrown, remoteFetch, timeoutReason, unreachableError } from './remoteFetch';

export type { ApiError } from './apiError';

export interface ApiFetchOptions extends RequestInit {
  /** Send no Authorization header. */
  noAuth?: boolean;
  /** Abort after this many milliseconds (default 30,000). */
  timeoutMs?: number;
}

type TokenGetter = () => string | null | undefined;

interface AuthCallbacks {
  getToken: TokenGetter;
  clear: () => void;
  sessionExpired?: () => void;
  terminalCode?: (code: string) => void;
}

let callbacks: AuthCallbacks | null = null;
// The token (empty text for none) for which a terminal code was last reported.
let lastTerminalToken: string | undefined;

export function registerAuthCallbacks(
  getToken: TokenGetter,
  clear: () => void,
  sessionExpired?: () => void,
  terminalCode?: (code: string) => void,
): void {
  callbacks = { getToken, clear, sessionExpired, terminalCode };
  lastTerminalToken = undefined;
}

function currentToken(): string | null {
  const token = callbacks?.getToken();
  return typeof token === 'string' && token !== '' ? token : null;
}

export function getAuthHeader(): string | null {
  const token = currentToken();
  return token ? `Bearer ${token}` : null;
}

export function isApiError(value: unknown): value is ApiError {
  return (
    typeof value === 'object' &&
    value !== null &&
    typeof (value as ApiError).code === 'string' &&
    typeof (value as ApiError).status === 'number'
  );
}

/** True for a failure where the server could not be reached at all (no reply, time limit). */
export function isUnreachable(error: unknown): boolean {
  return isApiError(error) && error.status === 0 && error.code === 'NETWORK_ERROR' && !error.answered;
}

export function apiErrorMessage(error: unknown, fallback: string): string {
  if (error instanceof Error) return error.message;
  if (typeof error === 'object' && error !== null) {
    const message = (error as { message?: unknown }).message;
    if (typeof message === 'string' && message !== '') return message;
  }
  return fallback;
}

/**
 * The error of a non-2xx reply: the body's {"error": {code, message}} where
 * present, else UNKNOWN_ERROR and "Request failed with status N". Also for the
 * callers that send their own requests (downloads, uploads, exports).
 */
export function apiErrorFromReply(status: number, bodyText: string): ApiError {
  let code = 'UNKNOWN_ERROR';
  let message = `Request failed with status ${status}`;
  try {
    const body: unknown = JSON.parse(bodyText);
    const error = (body as { error?: unknown } | null)?.error;
    if (typeof error === 'object' && error !== null) {
      const e = error as { code?: unknown; message?: unknown };
      if (typeof e.code === 'string') code = e.code;
      if (typeof e.message === 'string') message = e.message;
    }
  } catch {
    // A body that is not JSON keeps the defaults.
  }
  return { code, message, status };
}

/** Reports a terminal code (ACCOUNT_DISABLED) for a token that is still current, once per token. */
export function handleTerminalBlockedCode(code: string, token: string | null | undefined): void {
  if (!token) return;
  const current = currentToken();
  if (token !== current) return;
  const key = current ?? '';
  if (key === lastTerminalToken) return;
  lastTerminalToken = key;
  callbacks?.terminalCode?.(code);
}

const where = (method: string, path: string) => `[${method} ${path.slice(0, 80)}]`;

export async function apiFetch<T = unknown>(path: string, options: ApiFetchOptions = {}): Promise<T> {
  const { noAuth, timeoutMs = apiTimeouts.default, signal, headers: callerHeaders, ...init } = options;
  const method = init.method ?? 'GET';
  const token = noAuth ? null : currentToken();

  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(timeoutReason(timeoutMs)), timeoutMs);
  const onCallerAbort = () => controller.abort(signal?.reason);
  if (signal) {
    if (signal.aborted) onCallerAbort();
    else signal.addEventListener('abort', onCallerAbort, { once: true });
  }

  try {
    const headers = new Headers();
    if (token) headers.set('Authorization', `Bearer ${token}`);
    if (init.body !== undefined && init.body !== null) headers.set('Content-Type', 'application/json');
    new Headers(callerHeaders).forEach((value, name) => headers.set(name, value));

    const response = await remoteFetch(getApiBaseUrl() + path, { ...init, method, headers, signal: controller.signal });
    clearTimeout(timer);

    if (!response.ok) {
      const error = apiErrorFromReply(response.status, await response.text().catch(() => ''));
      if (response.status === 401 && token && token === currentToken()) {
        callbacks?.clear();
        callbacks?.sessionExpired?.();
      } else if (response.status === 403 && token && error.code === 'ACCOUNT_DISABLED') {
        handleTerminalBlockedCode(error.code, token);
      }
      throw error;
    }
    if (response.status === 204 || response.status === 205) return undefined as T;
    try {
      return (await response.json()) as T;
    } catch (unreadable) {
      // A body that is not JSON is still a network error by its code, but the
      // server was there (a body cut off by the time limit is not that).
      if (!(unreadable instanceof SyntaxError)) throw unreadable;
      throw { code: 'NETWORK_ERROR', status: 0, message: `${describeThrown(unreadable)} ${where(method, path)}`, answered: true } satisfies ApiError;
    }
  } catch (thrown) {
    // Our own ApiError passes unchanged (a DOMException's numeric code does not count).
    if (typeof thrown === 'object' && thrown !== null && typeof (thrown as { code?: unknown }).code === 'string') throw thrown;
    // A body cut off on its way (the reply had begun): the connection was lost.
    throw unreachableError(`${describeThrown(thrown)} ${where(method, path)}`);
  } finally {
    clearTimeout(timer);
    signal?.removeEventListener('abort', onCallerAbort);
  }
}

export function apiGet<T = unknown>(path: string, options: ApiFetchOptions = {}): Promise<T> {
  return apiFetch<T>(path, { method: 'GET', ...options });
}

export function apiPost<T = unknown>(path: string, body?: unknown, options: ApiFetchOptions = {}): Promise<T> {
  return apiFetch<T>(path, {
    method: 'POST',
    ...(body !== undefined ? { body: JSON.stringify(body) } : {}),
    ...options,
  });
}
