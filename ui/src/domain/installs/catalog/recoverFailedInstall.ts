// After a failed install step: an update goes back to its backup; a fresh
// install takes back the files it wrote. The failure is recorded either way.
import { isDesktopMode, moveToTrash, removeDirIfEmpty } from '@/shared/bridge';
import { InstallMutationError, modifiedPathsOf } from '../install';
import { appendActivity } from '../manifestDocument';
import { withoutPending } from '../pendingOperations';
import { parentFolder } from '../manifestPaths';
import { errorText } from '@/shared/lib/errorText';
import { changeDocument, failRun, type InstallRun } from './installRun';
import { dropBackup, restoreBackup } from './updateBackup';

const unique = (list: string[]) => [...new Set(list)];

/** Removes what a failed fresh install created, never what was there before it. */
async function removeCreated(error: InstallMutationError, problems: string[]): Promise<void> {
  const own = error.modifiedPaths.filter((p) => !error.preexistingPaths.includes(p));
  for (const path of own) {
    await moveToTrash(path).catch((e: unknown) => problems.push(errorText(e, `could not remove ${path}`)));
  }
  for (const folder of unique(own.map((p) => parentFolder(p) ?? ''))) {
    if (folder) await removeDirIfEmpty(folder).catch(() => undefined);
  }
}

export async function recoverFailedInstall(run: InstallRun, error: unknown, fallback: string): Promise<false> {
  const message = errorText(error, fallback);
  const problems: string[] = [];
  // A step that wrote nothing has nothing to put back: a restore could only
  // fail where the step failed (a read-only folder) and report a loss there is not.
  const written = modifiedPathsOf(error);
  if (run.isUpdate && run.backupId && written.length > 0) {
    const problem = await restoreBackup(run, written);
    if (problem) problems.push(problem);
  } else if (!run.isUpdate && error instanceof InstallMutationError && isDesktopMode()) {
    await removeCreated(error, problems);
  }
  // Undone in full, the journal entry goes with the failure; otherwise it
  // stays, and the next start undoes what is left.
  const undone = problems.length === 0;
  try {
    // The record was never changed (that is the commit's step): only the
    // failure is added, to the document as it is now.
    await changeDocument(run, (doc) =>
      appendActivity(undone && run.pendingId ? withoutPending(doc, run.pendingId) : doc, 'install_failed', `Install failed for ${run.name}: ${message}`, run.id),
    );
  } catch (e) {
    // With nothing changed on disk there is nothing a lost note could leave wrong.
    if (written.length > 0) problems.push(errorText(e, 'manifest write failed'));
  }
  if (run.isUpdate && problems.length === 0) await dropBackup(run);
  return failRun(run, problems.length ? `${message}. Recovery incomplete: ${problems.join('; ')}` : message);
}
