// Uninstall: the record's files and marker go to the trash after every
// path passed the inside-the-folder checks; the record stays as "removed".
import { deleteFile, isDesktopMode, isNoTrashError, moveToTrash, pathExists, readMarkerFile, removeDirIfEmpty } from '@/shared/bridge';
import { appendActivity } from '../manifestDocument';
import type { UninstallOptions } from '../installState';
import { newPendingId, withoutPending, withPending } from '../pendingOperations';
import { isInsidePlaces, outsideRootsText } from './installPlaces';
import { buildUninstallPlan } from './pathChecks';
import { assertWritable, changeQuietly, markRemoved, placesOf, withoutStatus, type StoreAccess } from './storeAccess';
import type { InstallManifest } from '../manifestModel';
import { errorText } from '@/shared/lib/errorText';

/**
 * A plugin's own folder holds its own marker. The marker in a folder plugins
 * share is the last language-file install's: it goes with that plugin only.
 */
async function markerIsOurs(shared: boolean, folder: string, pluginId: string): Promise<boolean> {
  if (!shared) return true;
  const marker = await readMarkerFile(folder).catch(() => null);
  return marker?.plugin_id === pluginId;
}

export async function uninstallPlugin(store: StoreAccess, pluginId: string, options: UninstallOptions = {}): Promise<void> {
  assertWritable(store);
  const record = store.get().manifest.installations.find((r) => r.pluginId === pluginId && r.status === 'installed');
  if (!record) throw new Error(`No installed record found for ${pluginId}`);
  const name = record.pluginName;
  let startWritten = false;
  let pendingId: string | null = null;
  const started = (doc: InstallManifest) =>
    startWritten ? doc : appendActivity(doc, 'uninstall_started', `Uninstalling ${name}...`, pluginId);
  const settled = (doc: InstallManifest) => (pendingId ? withoutPending(doc, pendingId) : doc);
  const fail = async (text: string): Promise<never> => {
    await changeQuietly(store, (doc) => appendActivity(settled(started(doc)), 'uninstall_failed', text, pluginId));
    throw new Error(text);
  };
  const desktop = isDesktopMode();
  const places = placesOf(store);
  let forGood = false;
  const remove = async (path: string): Promise<void> => {
    if (forGood) return void (await deleteFile(path));
    try {
      await moveToTrash(path);
    } catch (error) {
      if (!isNoTrashError(error) || !(await options.confirmDeleteForGood?.(name))) throw error;
      forGood = true;
      await deleteFile(path);
    }
  };

  if (record.installStrategy === 'discovered') {
    if (desktop) {
      // A discovered record names a file the scan found: it is removed only
      // from the grading application's folders or the manager's own.
      if (!isInsidePlaces(record.installFolder, places)) {
        await fail(`Uninstall failed: Cannot uninstall: file ${outsideRootsText(record.installFolder)}`);
      }
      try {
        await remove(record.installFolder);
      } catch (error) {
        await fail(`Move to trash failed: ${errorText(error, 'unknown error')}`);
      }
    }
  } else {
    const plan = buildUninstallPlan(record, places);
    if (typeof plan === 'string') return fail(`Uninstall failed: ${plan}`);
    if (desktop) {
      const markerGoes = await markerIsOurs(plan.markerShared, plan.kivoManagedFolder, pluginId);
      // Recorded before the first file moves: a start after a crash completes it.
      const id = newPendingId();
      const paths = markerGoes ? [...plan.filesToDelete, plan.markerFile] : plan.filesToDelete;
      try {
        await store.get().changeManifest((doc) => withPending(started(doc), { id, kind: 'uninstall', pluginId, paths, preexisting: [] }));
      } catch (error) {
        throw new Error(`Uninstall failed: it could not be recorded before it starts: ${errorText(error, 'manifest write failed')}`, { cause: error });
      }
      startWritten = true;
      pendingId = id;
      try {
        for (const file of plan.filesToDelete) {
          await remove(file);
          if (await pathExists(file)) throw new Error(`File is still present after moving to Trash: ${file}`);
        }
        if (markerGoes) {
          await remove(plan.markerFile);
          if (await pathExists(plan.markerFile)) {
            throw new Error(`Marker is still present after moving to Trash: ${plan.markerFile}`);
          }
        }
        for (const folder of plan.foldersToRemoveIfEmpty) await removeDirIfEmpty(folder);
      } catch (error) {
        await fail(`Move to trash failed: ${errorText(error, 'unknown error')}`);
      }
    }
    withoutStatus(store, [pluginId]);
  }

  const done = forGood ? `Deleted ${name} for good (no trash on its drive)` : `Moved ${name} to Trash`;
  try {
    await store
      .get()
      .changeManifest((doc) =>
        appendActivity(markRemoved(settled(started(doc)), pluginId), 'uninstall_succeeded', done, pluginId),
      );
  } catch (error) {
    if (!pendingId) throw error;
    throw new Error(
      `${name} was moved to the Trash, but the install record could not be saved (${errorText(error, 'manifest write failed')}); it is marked removed at the next start`,
      { cause: error },
    );
  }
}
