// The install-kind vocabulary: plugin type names, file extensions and the
// folder names each kind uses.
import type { InstallKind } from './manifestModel';

/**
 * The kind a plugin type installs as. Compared without regard to case, so
 * the discovered records' lower-case kinds map to themselves; every other
 * type (also "APP", "OFX" and "3rd Party") installs as DCTL.
 */
export function kindForPluginType(pluginType: string): InstallKind {
  switch (pluginType.toUpperCase()) {
    case 'LUT':
      return 'lut';
    case 'POWERGRADE':
      return 'powergrade';
    case 'SCRIPTS':
      return 'scripts';
    default:
      return 'dctl';
  }
}

const KIND_BY_EXTENSION: Record<string, InstallKind> = {
  cube: 'lut',
  dctl: 'dctl',
  dctle: 'dctl',
  drx: 'powergrade',
  lua: 'scripts',
  py: 'scripts',
  py3: 'scripts',
};

/** The kind of a file by its extension (after the last dot, any case); null when none fits. */
export function kindForFileName(name: string): InstallKind | null {
  const dot = name.lastIndexOf('.');
  if (dot < 0) return null;
  return KIND_BY_EXTENSION[name.slice(dot + 1).toLowerCase()] ?? null;
}

/** Folder-name labels of the kinds (the Manager's drop names folders with them). */
export const KIND_LABELS: Record<InstallKind, string> = {
  lut: 'LUT',
  dctl: 'DCTL',
  powergrade: 'PowerGrade',
  scripts: 'Scripts',
};

/** The subfolder a kind's files live in below its root; none for PowerGrades and scripts. */
export const KIND_SUFFIX: Record<InstallKind, string | null> = {
  dctl: 'DCTL',
  lut: 'LUT',
  powergrade: null,
  scripts: null,
};
