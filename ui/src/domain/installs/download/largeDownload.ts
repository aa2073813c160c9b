// The size check before a large package: past 100 MiB the user confirms the
// download once per page (the notice can be turned off in Settings).
import { parseDecimal } from './lengthRules';
import { localStore, STORAGE_KEYS } from '@/shared/storage';

export const LARGE_DOWNLOAD_BYTES = 104_857_600;

/** The size a HEAD request reports; null when it fails or gives no length. */
export async function probeDownloadSize(url: string, headers?: Record<string, string>): Promise<number | null> {
  try {
    const response = await fetch(url, { method: 'HEAD', headers });
    if (!response.ok) return null;
    const length = parseDecimal(response.headers.get('content-length'));
    return Number.isFinite(length) ? length : null;
  } catch {
    return null;
  }
}

/** The notice is on unless the setting says "false". */
export function largeDownloadNoticeOn(): boolean {
  return localStore.read(STORAGE_KEYS.notifyLargeDownloads) !== 'false';
}

/**
 * The size that needs the user's approval first, or null when the download
 * may go ahead (notice off, approved already, small, or size unknown).
 */
export async function sizeNeedingApproval(
  url: string,
  approved: boolean,
  headers?: Record<string, string>,
): Promise<number | null> {
  if (approved || !largeDownloadNoticeOn()) return null;
  const size = await probeDownloadSize(url, headers);
  return size !== null && size > LARGE_DOWNLOAD_BYTES ? size : null;
}
