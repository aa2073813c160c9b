// The checks that keep removals inside the manager's own folders.
import { MARKER_FILE_NAME, type InstallationRecord } from '../manifestModel';
import { parentFolder, trimTrailingSeparators } from '../manifestPaths';
import { isInsidePlaces, isSharedFolder, outsideRootsText, type InstallPlaces } from './installPlaces';

/** A path with ".", ".." and doubled separators resolved, as text, in its own separator style. */
export function normalizeForCheck(path: string): string {
  const parts: string[] = [];
  for (const part of path.split(/[\\/]/)) {
    if (!part || part === '.') continue;
    if (part === '..') parts.pop();
    else parts.push(part);
  }
  const sep = path.includes('\\') ? '\\' : '/';
  return sep + parts.join(sep);
}

/** True when `file` lies below `folder` (not the folder itself), after normalising both. */
export function isStrictlyInside(file: string, folder: string): boolean {
  const f = normalizeForCheck(file);
  const d = trimTrailingSeparators(normalizeForCheck(folder));
  return f !== d && f.startsWith(d) && (f[d.length] === '/' || f[d.length] === '\\');
}

/** Folders of a record written before `installFolders`: the managed folder and the kivotek_ parents. */
export function foldersFromFiles(record: InstallationRecord): string[] {
  const out: string[] = [];
  const add = (p: string | null) => {
    if (p && !out.includes(p)) out.push(p);
  };
  add(record.kivoManagedFolder || null);
  for (const file of record.installedFiles) {
    const parent = parentFolder(file);
    if (parent && parent.split(/[\\/]/).some((c) => c.startsWith('kivotek_'))) add(parent);
  }
  for (const file of record.installedFiles) {
    const name = file.split(/[\\/]/).pop() ?? '';
    if (name.startsWith('kivotek_') || name.startsWith('KIVO_')) add(parentFolder(file));
  }
  return out;
}

/** The folders a record's files must lie in before any of them is removed. */
export const allowedFoldersOf = (record: InstallationRecord): string[] =>
  record.installFolders ? record.installFolders.map((f) => f.path) : foldersFromFiles(record);

/**
 * The reason a file may not be removed on behalf of a record, or null. The
 * record's own folders are checked only after the install roots: a record
 * cannot widen where the engine may act.
 */
export function removalProblem(file: string, allowed: string[], places: InstallPlaces): string | null {
  if (!isInsidePlaces(file, places)) return `Cannot uninstall: file ${outsideRootsText(file)}`;
  if (!allowed.some((folder) => isStrictlyInside(file, folder))) {
    return `Cannot uninstall: file ${file} is outside KIVO-managed folder`;
  }
  if (file.includes('..')) return `Cannot uninstall: path traversal detected in ${file}`;
  return null;
}

export interface UninstallPlan {
  pluginId: string;
  pluginName: string;
  pluginType: string;
  installFolder: string;
  kivoManagedFolder: string;
  filesToDelete: string[];
  markerFile: string;
  /** The marker lies in a folder plugins share: it goes only when it names this plugin. */
  markerShared: boolean;
  foldersToRemoveIfEmpty: string[];
}

/** The plan of an uninstall, or the reason there is none. */
export function buildUninstallPlan(record: InstallationRecord, places: InstallPlaces): UninstallPlan | string {
  if (!record.kivoManagedFolder) return 'Cannot uninstall: kivoManagedFolder is not set';
  const allowed = allowedFoldersOf(record);
  for (const file of record.installedFiles) {
    const problem = removalProblem(file, allowed, places);
    if (problem) return problem;
  }
  const managed = record.kivoManagedFolder;
  const markerFile = managed.includes('\\') ? `${managed}\\${MARKER_FILE_NAME}` : `${managed}/${MARKER_FILE_NAME}`;
  if (!isInsidePlaces(markerFile, places)) return `Cannot uninstall: file ${outsideRootsText(markerFile)}`;
  return {
    pluginId: record.pluginId,
    pluginName: record.pluginName,
    pluginType: record.pluginType,
    installFolder: record.installFolder,
    kivoManagedFolder: managed,
    filesToDelete: [...record.installedFiles],
    markerFile,
    markerShared: isSharedFolder(managed, places),
    // A folder plugins share stays even when this plugin leaves it empty.
    foldersToRemoveIfEmpty: allowed.filter((folder) => isInsidePlaces(folder, places) && !isSharedFolder(folder, places)),
  };
}
