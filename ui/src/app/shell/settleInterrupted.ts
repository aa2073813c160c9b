// What a previous run left pending is settled once per program start: by
// the main window's first page, never by a reload of it (a language change),
// since a popout may be installing at that moment. Session storage lives as
// long as the window, so it tells a reload from a start.
import { useInstallStore } from '@/domain/installs';
import { sessionStore, STORAGE_KEYS } from '@/shared/storage';

export function settleInterruptedOnce(): void {
  if (sessionStore.read(STORAGE_KEYS.interruptedSettled)) return;
  sessionStore.write(STORAGE_KEYS.interruptedSettled, '1');
  useInstallStore
    .getState()
    .finishInterruptedOperations()
    .catch((error: unknown) => console.error('[settleInterrupted] failed:', error));
}
