import { useSyncExternalStore } from 'react';
import { getLang, subscribeLang, type Lang } from './lang';

/** Re-renders the calling view whenever the language changes. */
export function useLang(): Lang {
  return useSyncExternalStore(subscribeLang, getLang, getLang);
}
