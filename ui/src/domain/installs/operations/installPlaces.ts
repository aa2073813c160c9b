// Where the engine may act on files. The places come from the configured
// install roots and the manager's own folder, never from a record: a record
// is only a claim, and a damaged or hand-edited one must not steer a move,
// a trash or a delete into the user's other folders.
import { disabledFolderOf, kindTargetFolder } from '../manifestPaths';
import { INSTALL_KINDS, type InstallManifest } from '../manifestModel';

export interface InstallPlaces {
  /** Files strictly inside one of these may be moved, trashed or deleted. */
  containers: string[];
  /**
   * Folders that several plugins and the user share: the roots, each kind's
   * folder below its root, the manager's folder and its disabled folder.
   * Such a folder is never moved, renamed, trashed or removed itself.
   */
  shared: string[];
}

/** A path's components with "." and ".." resolved; either separator. */
export function components(path: string): string[] {
  const parts: string[] = [];
  for (const part of path.split(/[\\/]/)) {
    if (!part || part === '.') continue;
    if (part === '..') parts.pop();
    else parts.push(part);
  }
  return parts;
}

const startsWith = (path: string[], folder: string[]) => folder.every((part, i) => path[i] === part);

/** True when `path` lies below `folder` (not the folder itself), compared by components. */
export function liesBelow(path: string, folder: string): boolean {
  const p = components(path);
  const f = components(folder);
  return f.length > 0 && p.length > f.length && startsWith(p, f);
}

/** True when both name the same folder, whatever their separators. */
export function isSameFolder(a: string, b: string): boolean {
  const x = components(a);
  const y = components(b);
  return x.length === y.length && startsWith(x, y);
}

/** The components of `path` below `folder`, or null when it does not lie below it. */
export function relativeParts(path: string, folder: string): string[] | null {
  return liesBelow(path, folder) ? components(path).slice(components(folder).length) : null;
}

export function installPlacesOf(manifest: InstallManifest, managedRoot: string): InstallPlaces {
  const roots = INSTALL_KINDS.flatMap((kind) => {
    const path = manifest.hostApps.davinciResolve.installRoots[kind].path;
    return path ? [{ kind, path }] : [];
  });
  const managed = managedRoot ? [managedRoot] : [];
  return {
    containers: [...roots.map((r) => r.path), ...managed],
    shared: [
      ...roots.flatMap((r) => [r.path, kindTargetFolder(r.path, r.kind)]),
      ...managed.flatMap((m) => [m, disabledFolderOf(m)]),
    ],
  };
}

/** True when the path lies strictly inside one of the places. */
export const isInsidePlaces = (path: string, places: InstallPlaces): boolean =>
  places.containers.some((folder) => liesBelow(path, folder));

/** True when the folder is one that plugins share (see InstallPlaces.shared). */
export const isSharedFolder = (path: string, places: InstallPlaces): boolean =>
  places.shared.some((folder) => isSameFolder(path, folder));

/** The words for a path the engine will not touch. */
export const outsideRootsText = (path: string): string => `${path} is outside the install roots`;
