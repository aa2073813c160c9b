// Writing the "ask before large downloads" setting; the package download
// reads it (domain/installs).
import { localStore, STORAGE_KEYS } from '@/shared/storage';

/** Stores "true" or "false"; false when storage refused it (the switch then stays as it was). */
export function writeLargeDownloadNotice(on: boolean): boolean {
  return localStore.write(STORAGE_KEYS.notifyLargeDownloads, on ? 'true' : 'false');
}
