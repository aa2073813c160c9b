// The plugin folders the manager makes ("kivotek_<name>"), and which of them
// the document accounts for. A folder no record names (a manifest restored
// from a backup written before that install, say) holds files nothing
// tracks: the scan lists them and the start after a restore names them.
import { readDirectory, readMarkerFile } from '@/shared/bridge';
import { t } from '@/shared/i18n';
import { useToastStore } from '@/shared/ui';
import type { InstallManifest } from '../manifestModel';
import { disabledFolderOf, joinPath, kindTargetFolder, lastComponent, parentFolder } from '../manifestPaths';
import { pendingOf } from '../pendingOperations';
import { components } from './installPlaces';

const PREFIX = 'kivotek_';

export const isManagedFolderName = (name: string): boolean => name.startsWith(PREFIX);

/** A managed folder that no record or operation under way names. */
export interface UnaccountedFolder {
  path: string;
  /** From the folder's marker; the folder's own name without the prefix when it has none. */
  pluginName: string;
  version: string | null;
}

/**
 * Whether the document accounts for a managed folder: a record that is not
 * removed names it or a folder below it, or an operation under way writes
 * into it. Discovered records do not count (they are what a scan found there).
 * Asked once per folder a scan meets, so it is a set lookup.
 */
export function accountsFor(doc: InstallManifest): (folder: string) => boolean {
  const keys = new Set<string>();
  // A named folder counts with every managed folder it lies in.
  const add = (folder: string | null | undefined) => {
    if (!folder) return;
    const parts = components(folder);
    keys.add(parts.join('/'));
    parts.forEach((part, i) => {
      if (isManagedFolderName(part)) keys.add(parts.slice(0, i + 1).join('/'));
    });
  };
  for (const r of doc.installations) {
    if (r.status === 'removed' || r.installStrategy === 'discovered') continue;
    [r.installFolder, r.kivoManagedFolder, r.originalInstallFolder, ...(r.originalInstallFolders ?? [])].forEach(add);
    (r.installFolders ?? []).forEach((f) => add(f.path));
    r.installedFiles.forEach((f) => add(parentFolder(f)));
  }
  for (const op of pendingOf(doc)) op.paths.forEach((p) => add(parentFolder(p)));
  return (folder) => keys.has(components(folder).join('/'));
}

/** The managed folders a path lies in, outermost first. */
export function managedFoldersOf(path: string): string[] {
  const parts = path.split(/([\\/])/);
  const folders: string[] = [];
  // Even places hold the names; the last one is the path's own.
  for (let i = 0; i < parts.length - 1; i += 2) {
    if (isManagedFolderName(parts[i])) folders.push(parts.slice(0, i + 1).join(''));
  }
  return folders;
}

/** Where installs make their folders: each kind's folder below its root, and the disabled folder. */
function managedFolderParents(doc: InstallManifest, managedRoot: string): string[] {
  const roots = doc.hostApps.davinciResolve.installRoots;
  const parents = [
    roots.dctl.path && kindTargetFolder(roots.dctl.path, 'dctl'),
    roots.lut.path && kindTargetFolder(roots.lut.path, 'lut'),
    roots.powergrade.path,
    roots.scripts.path && joinPath(roots.scripts.path, 'Comp'),
    managedRoot && disabledFolderOf(managedRoot),
  ];
  return [...new Set(parents.filter((p): p is string => !!p))];
}

/** The managed folders on disk that the document does not account for, each with the plugin its marker names. */
export async function findUnaccountedFolders(doc: InstallManifest, managedRoot: string): Promise<UnaccountedFolder[]> {
  const accounted = accountsFor(doc);
  const found: UnaccountedFolder[] = [];
  for (const parent of managedFolderParents(doc, managedRoot)) {
    const entries = await readDirectory(parent).catch(() => []);
    for (const entry of entries) {
      if (!entry.is_dir || entry.is_symlink || !isManagedFolderName(entry.name) || accounted(entry.path)) continue;
      const marker = await readMarkerFile(entry.path).catch(() => null);
      found.push({
        path: entry.path,
        pluginName: marker?.plugin_name || lastComponent(entry.path).slice(PREFIX.length),
        version: marker?.version || null,
      });
    }
  }
  return found;
}

/** The folders in words for the activity log: "Name 1.2 (path)", joined. */
export const unaccountedText = (folders: UnaccountedFolder[]): string =>
  folders.map((f) => `${f.pluginName}${f.version ? ` ${f.version}` : ''} (${f.path})`).join(', ');

// The notice names this many folders; the activity log has them all.
const NAMED_IN_NOTICE = 5;

/** Tells the user which plugin folders the restored document does not list; it stays until dismissed. */
export function tellUnaccounted(folders: UnaccountedFolder[]): void {
  const named = folders.slice(0, NAMED_IN_NOTICE).map((f) => `${f.pluginName} (${f.path})`).join('; ');
  const rest = folders.length - NAMED_IN_NOTICE;
  const list = rest > 0 ? t('restore.more', { list: named, count: rest }) : named;
  useToastStore.getState().addToast({ type: 'warning', title: t('restore.title'), message: t('restore.unaccounted', { list }), duration: 0 });
}
