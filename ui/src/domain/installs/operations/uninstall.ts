// Uninstall: the record's files and marker go to the trash after every
// path passed the inside-the-folder checks; the record stays as "removed".
import { isDesktopMode, moveToTrash, pathExists, readMarkerFile, removeDirIfEmpty } from '@/shared/bridge';
import { appendActivity } from '../manifestDocument';
import { isInsidePlaces, outsideRootsText } from './installPlaces';
import { buildUninstallPlan } from './pathChecks';
import { assertWritable, changeQuietly, errorText, markRemoved, placesOf, withoutStatus, type StoreAccess } from './storeAccess';
import type { InstallManifest } from '../manifestModel';

/**
 * A plugin's own folder holds its own marker. The marker in a folder plugins
 * share is the last language-file install's: it goes with that plugin only.
 */
async function markerIsOurs(shared: boolean, folder: string, pluginId: string): Promise<boolean> {
  if (!shared) return true;
  const marker = await readMarkerFile(folder).catch(() => null);
  return marker?.plugin_id === pluginId;
}

export async function uninstallPlugin(store: StoreAccess, pluginId: string): Promise<void> {
  assertWritable(store);
  const record = store.get().manifest.installations.find((r) => r.pluginId === pluginId && r.status === 'installed');
  if (!record) throw new Error(`No installed record found for ${pluginId}`);
  const name = record.pluginName;
  const started = (doc: InstallManifest) => appendActivity(doc, 'uninstall_started', `Uninstalling ${name}...`, pluginId);
  const fail = async (text: string): Promise<never> => {
    await changeQuietly(store, (doc) => appendActivity(started(doc), 'uninstall_failed', text, pluginId));
    throw new Error(text);
  };
  const desktop = isDesktopMode();
  const places = placesOf(store);

  if (record.installStrategy === 'discovered') {
    if (desktop) {
      // A discovered record names a file the scan found: it is removed only
      // from the grading application's folders or the manager's own.
      if (!isInsidePlaces(record.installFolder, places)) {
        await fail(`Uninstall failed: Cannot uninstall: file ${outsideRootsText(record.installFolder)}`);
      }
      try {
        await moveToTrash(record.installFolder);
      } catch (error) {
        await fail(`Move to trash failed: ${errorText(error, 'unknown error')}`);
      }
    }
  } else {
    const plan = buildUninstallPlan(record, places);
    if (typeof plan === 'string') return fail(`Uninstall failed: ${plan}`);
    if (desktop) {
      try {
        for (const file of plan.filesToDelete) {
          await moveToTrash(file);
          if (await pathExists(file)) throw new Error(`File is still present after moving to Trash: ${file}`);
        }
        if (await markerIsOurs(plan.markerShared, plan.kivoManagedFolder, pluginId)) {
          await moveToTrash(plan.markerFile);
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

  await store
    .get()
    .changeManifest((doc) => appendActivity(markRemoved(started(doc), pluginId), 'uninstall_succeeded', `Moved ${name} to Trash`, pluginId));
}
