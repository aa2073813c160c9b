// The Manager tree's edits: plugin names, new folders, folder renames and
// file moves. Each ends with a fresh scan so the tree shows the disk.
import { createFolder, folderExists, isDesktopMode, pathExists, renameFile } from '@/shared/bridge';
import { INSTALL_KINDS, type InstallationRecord } from '../manifestModel';
import { isSameOrInside, parentFolder } from '../manifestPaths';
import { isSameFolder, isSharedFolder } from './installPlaces';
import { assertWritable, patchRecord, placesOf, type StoreAccess } from './storeAccess';

const endsInSeparator = (p: string) => p.endsWith('/') || p.endsWith('\\');
const under = (folder: string, name: string) => (endsInSeparator(folder) ? `${folder}${name}` : `${folder}/${name}`);

async function rescan(store: StoreAccess, action: string): Promise<void> {
  try {
    await store.get().scanInstallRoots();
  } catch (error) {
    console.error(`[${action}] rescan failed:`, error);
  }
}

export async function renamePlugin(store: StoreAccess, pluginId: string, newName: string): Promise<void> {
  const name = newName.trim();
  if (!name) return;
  assertWritable(store);
  await store.get().changeManifest((doc) => ({
    ...doc,
    installations: doc.installations.map((r) => (r.pluginId === pluginId ? { ...r, pluginName: name } : r)),
  }));
}

export async function createDirUnder(store: StoreAccess, parent: string, name: string): Promise<string | null> {
  const trimmed = name.trim();
  if (!trimmed) return null;
  const path = under(parent, trimmed);
  if (isDesktopMode()) {
    if (await folderExists(path)) return null;
    await createFolder(path);
  }
  await rescan(store, 'createDirUnder');
  const roots = store.get().manifest.hostApps.davinciResolve.installRoots;
  const kind = INSTALL_KINDS.find((k) => {
    const root = roots[k].path;
    return !!root && isSameOrInside(path, root);
  });
  if (kind) {
    store.set((s) => {
      const list = s.scannedDirs[kind];
      return list.includes(path) ? {} : { scannedDirs: { ...s.scannedDirs, [kind]: [...list, path] } };
    });
  }
  return path;
}

/** Every path field of a record, moved from one folder to another where it lay inside it. */
function movePaths(record: InstallationRecord, from: string, to: string): InstallationRecord {
  const sep = from.includes('\\') ? '\\' : '/';
  const prefix = endsInSeparator(from) ? from : from + sep;
  const move = (p: string) => (p === from ? to : p.startsWith(prefix) ? (endsInSeparator(to) ? to : to + sep) + p.slice(prefix.length) : p);
  const moveOpt = (p?: string) => (p === undefined ? undefined : move(p));
  return patchRecord(record, {
    installRoot: move(record.installRoot),
    installFolder: move(record.installFolder),
    installFolders: record.installFolders?.map((f) => ({ type: f.type, path: move(f.path) })),
    installedLanguageFiles: record.installedLanguageFiles
      ? Object.fromEntries(Object.entries(record.installedLanguageFiles).map(([k, v]) => [k, v.map(move)]))
      : undefined,
    kivoManagedFolder: move(record.kivoManagedFolder),
    installedFiles: record.installedFiles.map(move),
    originalInstallFolder: moveOpt(record.originalInstallFolder),
    originalInstallFolders: record.originalInstallFolders?.map(move),
  });
}

export async function renameDir(store: StoreAccess, oldPath: string, newPath: string): Promise<void> {
  const target = newPath.trim();
  if (!target || target === oldPath) return;
  assertWritable(store);
  // A root or a kind's folder holds other plugins and the user's own files.
  if (isSharedFolder(oldPath, placesOf(store))) throw new Error(`Folder "${oldPath}" is an install folder and cannot be renamed`);
  if (isDesktopMode()) {
    if (await folderExists(target)) throw new Error(`Folder "${target}" already exists`);
    await renameFile(oldPath, target);
  }
  // Every path of the records inside the folder follows it, so a later
  // refresh and uninstall act on the files where they now are.
  await store.get().changeManifest((doc) => ({
    ...doc,
    installations: doc.installations.map((r) => movePaths(r, oldPath, target)),
  }));
  await rescan(store, 'renameDir');
}

export async function moveFileToDir(store: StoreAccess, filePath: string, targetDir: string): Promise<void> {
  if (filePath === targetDir) return;
  const name = filePath.split(/[\\/]/).pop() ?? '';
  if (!name) return;
  // Dropped onto the folder it already lies in: it is where it was asked to be.
  const from = parentFolder(filePath);
  if (from && isSameFolder(from, targetDir)) return;
  assertWritable(store);
  const dest = under(targetDir, name);
  if (isDesktopMode()) {
    if (await pathExists(dest)) throw new Error(`File "${name}" already exists in target folder`);
    await renameFile(filePath, dest);
  }
  await store.get().changeManifest((doc) => ({
    ...doc,
    installations: doc.installations.map((r) =>
      r.installFolder === filePath
        ? patchRecord(r, { installFolder: dest, installedFiles: r.installedFiles.map((f) => (f === filePath ? dest : f)) })
        : r,
    ),
  }));
  await rescan(store, 'moveFileToDir');
}

