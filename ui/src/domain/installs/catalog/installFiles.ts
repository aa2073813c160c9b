// The install step: brings the plugin's files into place, from its package
// (downloaded and verified first) or from its language files. An update's
// backup is taken right before the first file changes.
import { apiPaths, getApiBaseUrl } from '@/shared/api';
import { deleteFile, isDesktopMode } from '@/shared/bridge';
import { downloadVerifiedPackage, formatDownloadSize, sizeNeedingApproval } from '../download';
import { installLanguageFiles, installPackage, type InstallResult } from '../install';
import { errorText } from '@/shared/lib/errorText';
import { currentDocument, failRun, journalBeforeChange, noteActivity, setRunStatus, type InstallRun } from './installRun';
import { shareLargeDownloadQuestion } from '../largeDownloadQuestions';
import { recoverFailedInstall } from './recoverFailedInstall';
import { takeUpdateBackup, updateAborted } from './updateBackup';

/** The installed files, or false when the run ended here (its status says why). */
export function installFiles(run: InstallRun): Promise<InstallResult | false> {
  return run.fromPackage ? installFromPackage(run) : installFromLanguageFiles(run);
}

async function installFromLanguageFiles(run: InstallRun): Promise<InstallResult | false> {
  const reason = await takeUpdateBackup(run);
  if (reason) return updateAborted(run, reason);
  try {
    return await installLanguageFiles(
      run.plugin,
      run.language,
      currentDocument(run),
      run.headers,
      run.isUpdate,
      (p) =>
        setRunStatus(run, {
          phase: p.phase === 'verifying' ? 'verifying' : p.phase === 'installing' ? 'installing' : 'downloading',
          message: p.message,
        }),
      journalBeforeChange(run),
    );
  } catch (error) {
    return recoverFailedInstall(run, error, 'Language file install failed');
  }
}

/** Downloads and verifies the package; its path, or false when the run ended. */
async function downloadPackage(run: InstallRun): Promise<string | false> {
  const { plugin, id, name } = run;
  const url = getApiBaseUrl() + apiPaths.packageDownload(plugin.latestPackageId as string | number);
  const size = await sizeNeedingApproval(url, run.store.get().largeDownloadApproved[id] === true, run.headers);
  if (size !== null) {
    setRunStatus(run, { phase: 'confirm-large-download', message: `This package is ${formatDownloadSize(size)}`, sizeBytes: size });
    // Asked from a card, answered in the detail window: every window learns it.
    shareLargeDownloadQuestion(id, size);
    return false;
  }
  try {
    const download = await downloadVerifiedPackage({
      url,
      sha256: plugin.latestPackageSha256 as string,
      fileName: plugin.latestPackageFileName ?? undefined,
      downloadId: String(plugin.latestPackageId),
      onProgress: (p) =>
        setRunStatus(
          run,
          p.phase === 'verifying'
            ? { phase: 'verifying', message: p.message || 'Verifying...' }
            : {
                phase: 'downloading',
                message: p.message || 'Downloading...',
                bytesDownloaded: p.bytesDownloaded,
                totalBytes: p.totalBytes,
                percent: p.percent,
              },
        ),
      headers: run.headers,
      group: run.id,
    });
    return download.filePath;
  } catch (error) {
    const message = errorText(error, 'Download/verification failed');
    await noteActivity(run, 'install_failed', `Download/verify failed for ${name}: ${message}`);
    return failRun(run, message);
  }
}

async function installFromPackage(run: InstallRun): Promise<InstallResult | false> {
  const filePath = await downloadPackage(run);
  if (filePath === false) return false;
  try {
    return await installDownloadedPackage(run, filePath);
  } finally {
    // Installed or not, a whole download is never resumed: the next install
    // downloads afresh, so keeping it would only fill the disk.
    if (isDesktopMode()) await deleteFile(filePath).catch(() => undefined);
  }
}

async function installDownloadedPackage(run: InstallRun, filePath: string): Promise<InstallResult | false> {
  const reason = await takeUpdateBackup(run);
  if (reason) return updateAborted(run, reason);
  setRunStatus(run, { phase: 'installing', message: 'Installing package...' });
  try {
    return await installPackage(
      filePath,
      run.start,
      run.language,
      { id: run.id, name: run.name, version: run.plugin.latestVersion || '0.0.0' },
      run.isUpdate,
      (p) => setRunStatus(run, { phase: 'installing', message: p.phase === 'installed' ? 'Finalizing...' : p.message }),
      journalBeforeChange(run),
    );
  } catch (error) {
    return recoverFailedInstall(run, error, 'Install failed');
  }
}
