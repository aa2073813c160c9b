// Replies kept in local storage by ETag, so content and the catalogue survive
// a server outage. Entries are shared by every window (the last writer wins).
import { getApiBaseUrl } from './apiBase';
import { apiTimeouts } from './apiPaths';
import { remoteFetch, timeoutReason } from './remoteFetch';
import { STORAGE_PREFIXES } from '../storage/storageKeys';

export const HTTP_CACHE_PREFIX = STORAGE_PREFIXES.httpCache;
const REVALIDATE_WITHIN_MS = 86_400_000;

interface StoredEntry {
  etag: string;
  data: string;
  savedAt: unknown;
}

export interface CachedEntry<T = unknown> {
  data: T;
  savedAt: number;
  ageMs: number;
}

function readStored(key: string): StoredEntry | null {
  try {
    const text = window.localStorage.getItem(HTTP_CACHE_PREFIX + key);
    if (text === null) return null;
    const value: unknown = JSON.parse(text);
    if (typeof value !== 'object' || value === null) return null;
    const entry = value as Partial<StoredEntry>;
    if (typeof entry.data !== 'string') return null;
    return { etag: typeof entry.etag === 'string' ? entry.etag : '', data: entry.data, savedAt: entry.savedAt };
  } catch {
    return null;
  }
}

function store(key: string, etag: string, dataText: string): void {
  try {
    window.localStorage.setItem(HTTP_CACHE_PREFIX + key, JSON.stringify({ etag, data: dataText, savedAt: Date.now() }));
  } catch {
    // Storage full or unavailable: the reply is simply not kept.
  }
}

export function writeCachedData(key: string, data: unknown, etag = ''): void {
  store(key, etag, JSON.stringify(data));
}

export function readCachedData<T = unknown>(key: string): T | null {
  const entry = readStored(key);
  if (!entry) return null;
  try {
    return JSON.parse(entry.data) as T;
  } catch {
    return null;
  }
}

export function readCachedEntry<T = unknown>(key: string): CachedEntry<T> | null {
  const entry = readStored(key);
  if (!entry || typeof entry.savedAt !== 'number') return null;
  const data = readCachedData<T>(key);
  if (data === null) return null;
  return { data, savedAt: entry.savedAt, ageMs: Date.now() - entry.savedAt };
}

/**
 * GET without credentials, revalidating a fresh (< 24 h) entry by its ETag:
 * a 304 answers from the entry; a 2xx with an ETag replaces it.
 */
export async function fetchWithEtagCache<T = unknown>(
  key: string,
  path: string,
  timeoutMs: number = apiTimeouts.cachedContent,
): Promise<T> {
  const entry = readStored(key);
  const headers: Record<string, string> = {};
  const fresh = entry !== null && typeof entry.savedAt === 'number' && Date.now() - entry.savedAt < REVALIDATE_WITHIN_MS;
  if (fresh && entry.etag) headers['If-None-Match'] = entry.etag;

  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(timeoutReason(timeoutMs)), timeoutMs);
  let response: Response;
  try {
    response = await remoteFetch(getApiBaseUrl() + path, { method: 'GET', headers, signal: controller.signal });
  } finally {
    clearTimeout(timer);
  }

  if (response.status === 304 && entry) return JSON.parse(entry.data) as T;
  if (!response.ok) throw new Error(`Request failed with status ${response.status}`);
  const text = await response.text();
  const body = JSON.parse(text) as T;
  const etag = response.headers.get('ETag');
  if (etag) store(key, etag, text);
  return body;
}
