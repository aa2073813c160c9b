// One content list from the API, with the last cached reply as its fallback:
// an empty reply or a failed one falls back, and the reason is kept.
import { apiErrorMessage } from '../../../shared/api';

export type ContentSource = 'loading' | 'api' | 'fallback';

export interface CachedListLoad<T> {
  items: T[];
  fellBack: boolean;
  error: string | null;
}

export interface CachedListSource<T> {
  fetch(): Promise<unknown[]>;
  cached(): unknown[];
  reduce(item: unknown): T | null;
  /** The error an empty reply stands for. */
  emptyError: string;
  /** The error when a failure carries no message of its own. */
  unknownError: string;
  /** The warning when the API fails and nothing is cached either. */
  nothingCachedWarning: string;
}

export async function loadCachedList<T>(source: CachedListSource<T>): Promise<CachedListLoad<T>> {
  const reduceAll = (items: unknown[]) => items.map(source.reduce).filter((item): item is T => item !== null);
  try {
    const items = await source.fetch();
    if (items.length === 0) return { items: [], fellBack: true, error: source.emptyError };
    return { items: reduceAll(items), fellBack: false, error: null };
  } catch (error) {
    const message = apiErrorMessage(error, source.unknownError);
    const cached = source.cached();
    if (cached.length === 0) console.warn(`${source.nothingCachedWarning}: ${message}`);
    return { items: reduceAll(cached), fellBack: true, error: message };
  }
}
