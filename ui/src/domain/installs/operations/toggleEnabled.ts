// Disable moves a plugin's folders into the managed folder's disabled
// folder; enable moves them back. Every destination is checked first, and a
// failed move puts back what was already moved, so a plugin is never left
// half moved and no user file is replaced. A folder plugins share (a kind's
// folder that language files go into) never moves: only the record's own
// files inside it do, keeping their paths below it.
import { isDesktopMode, pathExists, renameFile } from '@/shared/bridge';
import { appendActivity } from '../manifestDocument';
import type { InstallationRecord, InstallManifest } from '../manifestModel';
import { disabledFolderOf, joinPath, lastComponent } from '../manifestPaths';
import { isInsidePlaces, isSharedFolder, outsideRootsText, relativeParts, type InstallPlaces } from './installPlaces';
import { assertWritable, patchRecords, placesOf, type StoreAccess } from './storeAccess';

interface Move {
  from: string;
  to: string;
}

async function moveAll(moves: Move[], verb: string, name: string): Promise<void> {
  const seen = new Set<string>();
  for (const m of moves) {
    if (seen.has(m.to) || (await pathExists(m.to))) throw new Error(`Cannot ${verb} ${name}: "${m.to}" already exists`);
    seen.add(m.to);
  }
  const done: Move[] = [];
  try {
    for (const m of moves) {
      await renameFile(m.from, m.to);
      done.push(m);
    }
  } catch (error) {
    for (const m of done.reverse()) await renameFile(m.to, m.from).catch(() => undefined);
    throw error;
  }
}

/**
 * The moves that take a record's folder `from` to `to`: the folder itself,
 * or, for a shared folder on the enabled side, each of the record's files.
 */
function movesOf(record: InstallationRecord, from: string, to: string, enabledSide: string, places: InstallPlaces, verb: string): Move[] {
  for (const path of [from, to]) {
    if (!isInsidePlaces(path, places) && !isSharedFolder(path, places)) {
      throw new Error(`Cannot ${verb} ${record.pluginName}: ${outsideRootsText(path)}`);
    }
  }
  if (!isSharedFolder(enabledSide, places)) {
    if (isSharedFolder(from, places)) throw new Error(`Cannot ${verb} ${record.pluginName}: ${from} is shared by other plugins`);
    return [{ from, to }];
  }
  const own = record.installedFiles.flatMap((file) => {
    const rel = relativeParts(file, enabledSide);
    return rel ? [{ enabled: file, other: joinPath(enabledSide === from ? to : from, ...rel) }] : [];
  });
  return own.map((f) => (enabledSide === from ? { from: f.enabled, to: f.other } : { from: f.other, to: f.enabled }));
}

export async function togglePluginEnabled(store: StoreAccess, pluginId: string): Promise<void> {
  assertWritable(store);
  const record = store.get().manifest.installations.find((r) => r.pluginId === pluginId);
  if (!record) return;
  const enabling = record.status === 'disabled';
  const status = enabling ? 'installed' : 'disabled';
  const folders = record.installFolders?.length ? record.installFolders.map((f) => f.path) : [record.installFolder];
  console.log('[togglePluginEnabled] Before:', { pluginId, status: record.status, newStatus: status });

  let newFolders = folders;
  if (isDesktopMode()) {
    const places = placesOf(store);
    if (enabling) {
      const origins =
        record.originalInstallFolders ?? (record.originalInstallFolder ? [record.originalInstallFolder] : []);
      newFolders = folders.map((f, i) => origins[i] || f);
      const moves = folders.flatMap((f, i) =>
        f && origins[i] && origins[i] !== f ? movesOf(record, f, origins[i], origins[i], places, 'enable') : [],
      );
      await moveAll(moves, 'enable', record.pluginName);
    } else {
      const disabled = disabledFolderOf(store.get().managedRoot);
      newFolders = folders.map((f) => `${disabled}/${lastComponent(f) || pluginId}`);
      const moves = folders.flatMap((f, i) => (f ? movesOf(record, f, newFolders[i], f, places, 'disable') : []));
      await moveAll(moves, 'disable', record.pluginName);
    }
  }

  const desktop = isDesktopMode();
  const patch = (doc: InstallManifest) => patchRecords(doc, pluginId, (r) => {
    const changes: Record<string, unknown> = { status, lastError: undefined };
    if (!desktop) return changes;
    changes.installFolder = newFolders[0];
    if (r.installFolders) changes.installFolders = r.installFolders.map((f, i) => ({ type: f.type, path: newFolders[i] ?? f.path }));
    if (enabling) {
      changes.originalInstallFolder = undefined;
      changes.originalInstallFolders = undefined;
    } else {
      changes.originalInstallFolder = folders[0];
      changes.originalInstallFolders = folders;
    }
    return changes;
  });
  await store.get().changeManifest((doc) =>
    enabling
      ? appendActivity(patch(doc), 'install_succeeded', `Enabled ${record.pluginName}`, pluginId)
      : appendActivity(patch(doc), 'uninstall_succeeded', `Disabled ${record.pluginName}`, pluginId),
  );
  console.log('[togglePluginEnabled] After write:', { pluginId, status });
}
