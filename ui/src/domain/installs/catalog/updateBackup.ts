// The update step's safety net: a backup of the installed version taken
// before any file changes, restored when the update fails.
import { createUpdateBackup, isDesktopMode, removeUpdateBackup, restoreUpdateBackup } from '@/shared/bridge';
import { errorText } from '@/shared/lib/errorText';
import { updateBackupList } from './installRecord';
import { failRun, noteActivity, type InstallRun } from './installRun';

/** Takes the backup when the run is an update; the reason it could not, or null. */
export async function takeUpdateBackup(run: InstallRun): Promise<string | null> {
  if (!run.isUpdate || !run.previous) return null;
  if (!isDesktopMode()) return 'Updates require desktop mode.';
  try {
    run.backupId = (await createUpdateBackup(updateBackupList(run.previous))).backupId;
    return null;
  } catch (error) {
    return errorText(error, 'backup failed');
  }
}

/** An update whose backup could not be made is not attempted. */
export async function updateAborted(run: InstallRun, reason: string): Promise<false> {
  await noteActivity(run, 'install_failed', `Update backup failed for ${run.name}: ${reason}`);
  return failRun(run, `Update aborted: ${reason}`);
}

/**
 * Puts the backed-up version back over `newPaths`; the problem, or null. A
 * path that was there before the update is not new: the record's own files
 * come back from the backup, and any other was never the update's to delete.
 */
export async function restoreBackup(run: InstallRun, newPaths: string[]): Promise<string | null> {
  if (!run.backupId) return null;
  try {
    await restoreUpdateBackup(run.backupId, newPaths.filter((p) => !run.preexisting.includes(p)));
    return null;
  } catch (error) {
    return errorText(error, 'unknown restore error');
  }
}

/** The backup is no longer needed; a failure to remove it leaves it in the backups folder. */
export async function dropBackup(run: InstallRun): Promise<void> {
  if (run.backupId) await removeUpdateBackup(run.backupId).catch(() => undefined);
}
