// A download checked against the catalogue's SHA-256 digest. A file whose
// digest differs (or cannot be computed) is deleted and never installed.
import { calculateSha256, deleteFile, isDesktopMode } from '@/shared/bridge';
import { errorText } from '@/shared/lib/errorText';
import { DownloadError, downloadPackage, type DownloadRequest, type ProgressCallback } from './packageDownload';

export interface VerifiedDownload {
  filePath: string;
  fileName: string;
  bytesDownloaded: number;
  sha256: string;
  verified: true;
}

const HEX64 = /^[0-9a-fA-F]{64}$/;

async function browserDigest(body: Uint8Array | undefined): Promise<string | null> {
  if (!body || typeof crypto === 'undefined' || !crypto.subtle) return null;
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', body as BufferSource));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

/**
 * Downloads the package and checks it against `request.sha256`, the
 * catalogue's digest (required).
 */
export async function downloadVerifiedPackage(request: DownloadRequest): Promise<VerifiedDownload> {
  const report: ProgressCallback = (p) => request.onProgress?.(p);
  if (!request.url || !request.url.trim()) throw new DownloadError('Download URL is required');
  const expected = (request.sha256 ?? '').trim();
  if (!expected) throw new DownloadError('Package SHA-256 is required before installation');
  if (!HEX64.test(expected)) {
    throw new DownloadError('Package SHA-256 has invalid format (expected 64-character hex string)');
  }

  report({ phase: 'downloading', bytesDownloaded: 0, percent: 0, message: 'Downloading package...' });
  let download;
  try {
    download = await downloadPackage({
      ...request,
      sha256: expected,
      onProgress: (p) =>
        report({
          phase: 'downloading',
          bytesDownloaded: p.bytesDownloaded,
          totalBytes: p.totalBytes,
          percent: p.percent,
          message: p.phase === 'failed' ? 'Download failed' : 'Downloading package...',
        }),
    });
  } catch (error) {
    report({ phase: 'failed', bytesDownloaded: 0, message: errorText(error, 'Download failed') });
    throw error;
  }

  const bytes = download.bytesDownloaded;
  report({ phase: 'verifying', bytesDownloaded: bytes, totalBytes: bytes, percent: 100, message: 'Verifying SHA-256 checksum...' });
  let actual: string | null = null;
  try {
    // The shell's digest of the pieces as they came, when it kept one.
    actual = download.sha256 ?? (isDesktopMode() ? await calculateSha256(download.filePath) : await browserDigest(download.body));
  } catch {
    // A digest that cannot be computed counts as a mismatch.
  }

  if (actual === null || actual.toLowerCase() !== expected.toLowerCase()) {
    let message = 'SHA-256 checksum mismatch';
    if (isDesktopMode()) {
      try {
        await deleteFile(download.filePath);
      } catch {
        message += ' (cleanup of downloaded file failed)';
      }
    }
    report({ phase: 'failed', bytesDownloaded: bytes, message });
    throw new DownloadError(message);
  }

  report({ phase: 'verified', bytesDownloaded: bytes, totalBytes: bytes, percent: 100, message: 'Package verified successfully' });
  return { filePath: download.filePath, fileName: download.fileName, bytesDownloaded: bytes, sha256: expected, verified: true };
}
