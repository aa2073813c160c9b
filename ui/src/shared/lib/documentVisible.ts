import { useSyncExternalStore } from 'react';

const subscribe = (changed: () => void) => {
  document.addEventListener('visibilitychange', changed);
  return () => document.removeEventListener('visibilitychange', changed);
};
const read = () => document.visibilityState !== 'hidden';

/** Whether the window can be seen: false while it is minimised or hidden. */
export function useDocumentVisible(): boolean {
  return useSyncExternalStore(subscribe, read, () => true);
}
