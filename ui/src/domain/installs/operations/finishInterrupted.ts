// At start: the operations the journal still holds were cut short (a crash,
// a kill, a write that failed). Each is finished or undone, so the records
// match the disk again; then the update backups nobody needs go.
import {
  deleteFile,
  getManifestPath,
  moveToTrash,
  pathExists,
  readDirectory,
  removeDirIfEmpty,
  removeUpdateBackup,
  restoreUpdateBackup,
} from '@/shared/bridge';
import { appendActivity } from '../manifestDocument';
import type { InstallManifest, PendingOperation } from '../manifestModel';
import { parentFolder } from '../manifestPaths';
import { pendingOf, withoutPending } from '../pendingOperations';
import { isInsidePlaces, isSharedFolder, type InstallPlaces } from './installPlaces';
import { markRemoved, placesOf, type StoreAccess } from './storeAccess';
import { errorText } from '@/shared/lib/errorText';

const log = (message: string) => console.log(`[finishInterrupted] ${message}`);

/** Where the copy writes a target's bytes before they are renamed over it (the native copy's name). */
export const partialCopyPath = (target: string): string => {
  const cut = target.lastIndexOf('/');
  return `${target.slice(0, cut + 1)}.${target.slice(cut + 1)}.kivo-part`;
};

/** Removes a file the operation wrote, when it is there and inside the install places. */
async function removeOwn(path: string, places: InstallPlaces, trash: boolean): Promise<void> {
  if (!isInsidePlaces(path, places) || !(await pathExists(path))) return;
  if (trash) await moveToTrash(path).catch(() => deleteFile(path));
  else await deleteFile(path);
}

/** The data root's update-backups folder, beside the manifest; null when the native side cannot say. */
async function backupsFolder(): Promise<string | null> {
  const manifest = await getManifestPath().catch(() => null);
  const root = typeof manifest === 'string' ? parentFolder(manifest) : null;
  return root ? `${root}/update-backups` : null;
}

const nameOf = (doc: InstallManifest, op: PendingOperation) =>
  doc.installations.find((r) => r.pluginId === op.pluginId)?.pluginName ?? op.pluginId;

/** Does the file work of one entry; the document change that settles it. */
async function settle(op: PendingOperation, places: InstallPlaces, backups: string | null): Promise<(doc: InstallManifest) => InstallManifest> {
  const note = (type: 'install_failed' | 'install_succeeded' | 'uninstall_succeeded', text: (name: string) => string) => (doc: InstallManifest) =>
    appendActivity(withoutPending(doc, op.id), type, text(nameOf(doc, op)), op.pluginId);
  for (const path of op.paths) await removeOwn(partialCopyPath(path), places, false);

  if (op.kind === 'uninstall') {
    for (const path of op.paths) await removeOwn(path, places, true);
    return (doc) => note('uninstall_succeeded', (name) => `Moved ${name} to Trash (completed at start)`)(markRemoved(doc, op.pluginId));
  }
  if (op.kind === 'update' && op.drop) {
    // The new record is written: only the old files it drops are left to delete.
    for (const path of op.drop) await removeOwn(path, places, false);
    return note('install_succeeded', (name) => `Finished updating ${name} at start`);
  }
  if (op.kind === 'update') {
    if (op.backupId && backups && (await pathExists(`${backups}/${op.backupId}`))) {
      // As in a run's own rollback: what was there before is not new.
      await restoreUpdateBackup(op.backupId, op.paths.filter((p) => !op.preexisting.includes(p)));
    }
    return note('install_failed', (name) => `The update of ${name} was cut short; the previous version was put back at start`);
  }
  const own = op.paths.filter((p) => !op.preexisting.includes(p));
  for (const path of own) await removeOwn(path, places, true);
  for (const folder of [...new Set(own.map((p) => parentFolder(p) ?? ''))]) {
    if (folder && isInsidePlaces(folder, places) && !isSharedFolder(folder, places)) await removeDirIfEmpty(folder).catch(() => false);
  }
  return note('install_failed', (name) => `The install of ${name} was cut short; the files it had copied were removed at start`);
}

/** Finishes or undoes every pending operation, then removes the update backups no entry needs. */
export async function finishInterrupted(store: StoreAccess): Promise<void> {
  const pending = pendingOf(store.get().manifest);
  const backups = await backupsFolder();
  const places = placesOf(store);
  for (const op of pending) {
    try {
      const change = await settle(op, places, backups);
      await store.get().changeManifest(change);
      log(`${op.kind} of ${op.pluginId} settled`);
    } catch (error) {
      // The entry stays: the next start tries again.
      log(`${op.kind} of ${op.pluginId} could not be settled: ${errorText(error, 'unknown error')}`);
    }
  }
  if (!backups) return;
  const needed = new Set(pendingOf(store.get().manifest).flatMap((op) => (op.backupId ? [op.backupId] : [])));
  const entries = await readDirectory(backups).catch(() => []);
  for (const entry of entries) {
    if (entry.is_dir && !needed.has(entry.name)) await removeUpdateBackup(entry.name).catch(() => undefined);
  }
}
