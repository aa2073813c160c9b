// The commit step: the new record goes into the manifest; an update then
// deletes the files its new version no longer has, and puts the old
// version back when any of that fails.
import { deleteFile, isDesktopMode } from '@/shared/bridge';
import type { InstallResult } from '../install';
import { appendActivity, upsertInstallation } from '../manifestDocument';
import type { InstallationRecord, InstallManifest } from '../manifestModel';
import { withoutPending, withoutPendingOf, withPending } from '../pendingOperations';
import { failureText } from '../recoveryText';
import { allowedFoldersOf, removalProblem } from '../operations/pathChecks';
import { placesOf } from '../operations/storeAccess';
import { changeDocument, pendingEntry, type InstallRun } from './installRun';
import { removeCreated } from './recoverFailedInstall';
import { dropBackup, restoreBackup } from './updateBackup';
import { errorText } from '@/shared/lib/errorText';

const log = (message: string) => console.log(`[installCatalogPlugin] ${message}`);
const unique = (list: string[]) => [...new Set(list)];

/** Writes the record; throws the commit's failure text. */
export async function commitInstall(run: InstallRun, record: InstallationRecord, installed: InstallResult): Promise<void> {
  const dropped = run.isUpdate && run.previous ? droppedFiles(run, run.previous, installed) : [];
  // Finished, the run supersedes every entry of the plugin (its own and any
  // an earlier failure could not clear). An update's own entry stays,
  // naming the old files still to delete, until they are gone.
  const journal = (doc: InstallManifest): InstallManifest => {
    const entry = run.isUpdate ? pendingEntry(run) : undefined;
    const rest = withoutPendingOf(doc, run.id);
    return entry ? withPending(rest, { ...entry, paths: [], drop: dropped }) : rest;
  };
  const commit = () =>
    changeDocument(run, (doc) =>
      appendActivity(journal(upsertInstallation(doc, record)), 'install_succeeded', `Successfully installed ${run.name} v${record.version}`, run.id),
    );
  if (!run.isUpdate || !run.previous) {
    try {
      await commit();
    } catch (error) {
      throw new Error(await undoInstall(run, installed, errorText(error, 'install commit failed')), { cause: error });
    }
    return;
  }
  try {
    // The new record goes down before the files it drops go: a program
    // killed in between leaves a spare file, never a record of a missing one.
    await commit();
    for (const file of dropped) await deleteFile(file);
  } catch (error) {
    throw new Error(await undoUpdate(run, installed, errorText(error, 'update commit failed')), { cause: error });
  }
  await dropBackup(run);
  // Left in place, the next start only finds the deletes done.
  const id = run.pendingId;
  if (id) await changeDocument(run, (doc) => withoutPending(doc, id)).catch(() => undefined);
}

const writtenBy = (installed: InstallResult) => unique([...installed.installedFiles, installed.markerPath].filter(Boolean));

/**
 * Takes back what a fresh install copied when its record could not be
 * written; the failure text with what is left on disk. Removed in full, a
 * journal entry the note could not clear only finds nothing to undo.
 */
async function undoInstall(run: InstallRun, installed: InstallResult, message: string): Promise<string> {
  const problems: string[] = [];
  if (isDesktopMode()) await removeCreated(writtenBy(installed), run.preexisting, problems);
  const id = problems.length ? null : run.pendingId;
  await changeDocument(run, (doc) =>
    appendActivity(id ? withoutPending(doc, id) : doc, 'install_failed', `Install failed for ${run.name}: ${message}`, run.id),
  ).catch(() => undefined);
  return failureText(message, problems);
}

/** The old version's files that the new one no longer has; only the manager's own files are listed. */
function droppedFiles(run: InstallRun, old: InstallationRecord, installed: InstallResult): string[] {
  const allowed = allowedFoldersOf(old);
  const places = placesOf(run.store);
  return old.installedFiles.filter((file) => {
    if (installed.installedFiles.includes(file)) return false;
    const problem = removalProblem(file, allowed, places);
    if (problem) log(`Keeping ${file}: ${problem}`);
    return !problem;
  });
}

/** Restores the old version and its record; the failure text with what could not be put back. */
async function undoUpdate(run: InstallRun, installed: InstallResult, message: string): Promise<string> {
  const previous = run.previous as InstallationRecord;
  const problems: string[] = [];
  const restoreProblem = await restoreBackup(run, writtenBy(installed));
  if (restoreProblem) problems.push(restoreProblem);
  try {
    // Only this plugin's record goes back; what others changed meanwhile stays.
    // Put back in full, the journal entry goes too; otherwise the next start finishes the job.
    const id = restoreProblem ? null : run.pendingId;
    await changeDocument(run, (doc) =>
      appendActivity(upsertInstallation(id ? withoutPending(doc, id) : doc, previous), 'install_failed', `Install failed for ${run.name}: ${message}`, run.id),
    );
    if (!restoreProblem) await dropBackup(run);
  } catch (e) {
    problems.push(errorText(e, 'unknown manifest restore error'));
  }
  return failureText(message, problems);
}
