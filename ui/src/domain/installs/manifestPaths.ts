// Path rules of install roots and managed folders. Paths are plain text in
// either separator style: each helper accepts "\" and "/" and joins with the
// style of the path it is given, so one code path serves both platforms.
import { KIND_SUFFIX, kindForPluginType } from './installKinds';
import type { InstallKind, InstallManifest } from './manifestModel';

const SEPARATORS = /[\\/]/;

/** The path without trailing separators. */
export const trimTrailingSeparators = (path: string): string => path.replace(/[\\/]+$/, '');

/** The position of the last separator of either style; -1 when there is none. */
export const lastSeparatorIndex = (path: string): number =>
  Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\'));

/** The last component of a path (the whole text when it has no separator). */
export const lastComponent = (path: string): string => {
  const trimmed = trimTrailingSeparators(path);
  return trimmed.slice(lastSeparatorIndex(trimmed) + 1);
};

/**
 * The text before the last separator; null when the separator is missing or
 * at position 0 (a path right under the file system's top has no parent here).
 */
export const parentFolder = (path: string): string | null => {
  const at = lastSeparatorIndex(path);
  return at > 0 ? path.slice(0, at) : null;
};

/** The components of a path, empty parts dropped. */
export const pathComponents = (path: string): string[] => path.split(SEPARATORS).filter(Boolean);

/** The separator a path uses: "\" when it holds "\" and no "/", else "/". */
export const separatorOf = (path: string): '\\' | '/' =>
  path.includes('\\') && !path.includes('/') ? '\\' : '/';

/** Joins parts onto a base, each with the separator the path so far uses. */
export function joinPath(base: string, ...parts: string[]): string {
  let out = trimTrailingSeparators(base);
  for (const part of parts) {
    if (!part) continue;
    const cleaned = part.replace(/^[\\/]+/, '');
    out = `${out}${separatorOf(out)}${cleaned}`;
  }
  return out;
}

/** True when `path` equals `folder` or lies below it (either separator after the prefix). */
export function isSameOrInside(path: string, folder: string): boolean {
  const prefix = trimTrailingSeparators(folder);
  if (!prefix) return false;
  if (path === prefix) return true;
  return path.startsWith(prefix) && (path[prefix.length] === '/' || path[prefix.length] === '\\');
}

/**
 * The folder a kind's files go into below a root: DCTL and LUT files go into
 * the root's DCTL or LUT subfolder unless the root already is that folder.
 */
export function kindTargetFolder(path: string, kind: InstallKind): string {
  if (!path) return '';
  const suffix = KIND_SUFFIX[kind];
  if (!suffix) return path;
  const trimmed = trimTrailingSeparators(path);
  if (lastComponent(trimmed).toUpperCase() === suffix) return trimmed;
  return joinPath(trimmed, suffix);
}

/** A name reduced to ASCII letters, digits, space, "_", "+" and "-", trimmed. */
export const cleanFolderName = (name: string): string => name.replace(/[^A-Za-z0-9 _+-]/g, '').trim();

/**
 * The folder one plugin's files go into for the kind of its type; null when
 * that kind's root is not set. A name with nothing left after cleaning (a
 * name in Chinese, say) takes the plugin's cleaned id, so plugins never share
 * one bare "kivotek_" folder.
 */
export function managedFolderPath(
  manifest: InstallManifest,
  pluginType: string,
  pluginName: string,
  pluginId?: string,
): string | null {
  const kind = kindForPluginType(pluginType);
  const root = manifest.hostApps.davinciResolve.installRoots[kind].path;
  if (!root) return null;
  const cleaned = cleanFolderName(pluginName) || cleanFolderName(pluginId ?? '');
  const folderName = `kivotek_${cleaned}`;
  switch (kind) {
    case 'powergrade':
      return joinPath(root, folderName);
    case 'scripts':
      return joinPath(root, 'Comp', folderName);
    default:
      return joinPath(kindTargetFolder(root, kind), folderName);
  }
}

const WINDOWS_MANAGED_FOLDER = 'C:\\ProgramData\\Blackmagic Design\\DaVinci Resolve\\Support\\kivotek';
const OTHER_MANAGED_FOLDER = '/opt/resolve/kivotek';

/**
 * The manager's own folder (disabled plugins live below it). It lies beside
 * the grading application's LUT folder, so settings that move that folder
 * move it too; without a LUT folder it is the platform's fixed place.
 */
export function managedRootFor(lutRoot: string | null | undefined, userAgent: string): string {
  const parent = lutRoot ? parentFolder(trimTrailingSeparators(lutRoot)) : null;
  if (parent) return joinPath(parent, 'kivotek');
  return userAgent.includes('Windows') ? WINDOWS_MANAGED_FOLDER : OTHER_MANAGED_FOLDER;
}

/** Where disabled plugins are moved: the managed folder's "disabled" folder. */
export const disabledFolderOf = (managedRoot: string): string => `${managedRoot}/disabled`;
