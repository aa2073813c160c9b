// The commit step: the new record goes into the manifest; an update then
// deletes the files its new version no longer has, and puts the old
// version back when any of that fails.
import { deleteFile } from '@/shared/bridge';
import type { InstallResult } from '../install';
import { appendActivity, upsertInstallation } from '../manifestDocument';
import type { InstallationRecord, InstallManifest } from '../manifestModel';
import { withoutPending, withPending } from '../pendingOperations';
import { allowedFoldersOf, removalProblem } from '../operations/pathChecks';
import { placesOf } from '../operations/storeAccess';
import { changeDocument, pendingEntry, type InstallRun } from './installRun';
import { dropBackup, restoreBackup } from './updateBackup';
import { errorText } from '@/shared/lib/errorText';

const log = (message: string) => console.log(`[installCatalogPlugin] ${message}`);
const unique = (list: string[]) => [...new Set(list)];

/** Writes the record; throws the commit's failure text. */
export async function commitInstall(run: InstallRun, record: InstallationRecord, installed: InstallResult): Promise<void> {
  const dropped = run.isUpdate && run.previous ? droppedFiles(run, run.previous, installed) : [];
  // A fresh install's journal entry goes with its record. An update's stays,
  // naming the old files still to delete, until they are gone.
  const journal = (doc: InstallManifest): InstallManifest => {
    if (!run.pendingId) return doc;
    const entry = pendingEntry(run);
    return run.isUpdate && entry ? withPending(doc, { ...entry, paths: [], drop: dropped }) : withoutPending(doc, run.pendingId);
  };
  const commit = () =>
    changeDocument(run, (doc) =>
      appendActivity(journal(upsertInstallation(doc, record)), 'install_succeeded', `Successfully installed ${run.name} v${record.version}`, run.id),
    );
  if (!run.isUpdate || !run.previous) {
    await commit();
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
  const restoreProblem = await restoreBackup(run, unique([...installed.installedFiles, installed.markerPath].filter(Boolean)));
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
  return problems.length ? `${message}. Recovery incomplete: ${problems.join('; ')}` : message;
}
