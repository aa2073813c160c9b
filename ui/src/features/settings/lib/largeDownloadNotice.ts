// Writing the "ask before large downloads" setting; the package download
// reads it (domain/installs).
import { NOTIFY_LARGE_DOWNLOADS_KEY } from '@/domain/installs';

/** Stores "true" or "false"; false when storage refused it (the switch then stays as it was). */
export function writeLargeDownloadNotice(on: boolean): boolean {
  try {
    window.localStorage.setItem(NOTIFY_LARGE_DOWNLOADS_KEY, on ? 'true' : 'false');
    return true;
  } catch {
    return false;
  }
}
