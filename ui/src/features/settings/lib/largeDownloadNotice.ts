// The "ask before large downloads" setting, kept in local storage. Off only
// when stored as "false": on when absent or when storage is unavailable.
export const LARGE_DOWNLOAD_NOTICE_KEY = 'kivo_settings_notify_large_downloads';

export function readLargeDownloadNotice(): boolean {
  try {
    return window.localStorage.getItem(LARGE_DOWNLOAD_NOTICE_KEY) !== 'false';
  } catch {
    return true;
  }
}

/** Stores the setting; false when storage refused it (the switch then stays as it was). */
export function writeLargeDownloadNotice(on: boolean): boolean {
  try {
    window.localStorage.setItem(LARGE_DOWNLOAD_NOTICE_KEY, on ? 'true' : 'false');
    return true;
  } catch {
    return false;
  }
}
