// The loader's migrations: default roots, the DCTL root fix and the
// installFolders backfill of records written before that field existed.
// Each is a pure step that reports whether it changed the document.
import { appendActivity, replaceRoot } from './manifestDocument';
import { normalizeRecord } from './normalizeManifest';
import {
  INSTALL_KINDS,
  nowIso,
  type InstallationRecord,
  type InstallFolder,
  type InstallKind,
  type InstallManifest,
  type InstallRootEntry,
} from './manifestModel';
import { isSameOrInside, lastComponent, parentFolder, pathComponents, trimTrailingSeparators } from './manifestPaths';

export type ResolvedRoots = Record<InstallKind, string>;

export interface MigrationStep {
  manifest: InstallManifest;
  changed: boolean;
}

const log = (message: string) => console.log(`[installStore] ${message}`);

const WINDOWS_DEFAULT_ROOTS: ResolvedRoots = {
  dctl: '%PROGRAMDATA%\\Blackmagic Design\\DaVinci Resolve\\Support\\LUT',
  lut: '%PROGRAMDATA%\\Blackmagic Design\\DaVinci Resolve\\Support\\LUT',
  powergrade: '%PROGRAMDATA%\\Blackmagic Design\\DaVinci Resolve\\Support\\PowerGrades',
  scripts: '%APPDATA%\\Blackmagic Design\\DaVinci Resolve\\Fusion\\Scripts',
};

// The grading application's own install folders on Linux.
const LINUX_DEFAULT_ROOTS: ResolvedRoots = {
  dctl: '/opt/resolve/LUT',
  lut: '/opt/resolve/LUT',
  powergrade: '/opt/resolve/PowerGrades',
  scripts: '/opt/resolve/Fusion/Scripts',
};

/** The roots to use when the native side cannot say. */
export const builtInDefaultRoots = (userAgent: string): ResolvedRoots =>
  userAgent.includes('Windows') ? { ...WINDOWS_DEFAULT_ROOTS } : { ...LINUX_DEFAULT_ROOTS };

/** Reads the `resolve_roots` reply; null when it lacks one of the four kinds. */
export function parseResolvedRoots(reply: unknown): ResolvedRoots | null {
  if (typeof reply !== 'object' || reply === null) return null;
  const r = reply as Record<string, unknown>;
  if (!INSTALL_KINDS.every((k) => typeof r[k] === 'string')) return null;
  return Object.fromEntries(INSTALL_KINDS.map((k) => [k, r[k] as string])) as ResolvedRoots;
}

/** Unset, %APPDATA%-based, "not_set" and "missing" roots take the resolved defaults. */
export function migrateRoots(manifest: InstallManifest, defaults: ResolvedRoots): MigrationStep {
  let out = manifest;
  for (const kind of INSTALL_KINDS) {
    const root = out.hostApps.davinciResolve.installRoots[kind];
    const fallback = defaults[kind];
    const stale =
      !root.path || root.path.startsWith('%APPDATA%') || root.status === 'not_set' || root.status === 'missing';
    if (!stale || root.path === fallback || (!fallback && !root.path)) continue;
    log(`Migrating ${kind} root: ${root.path} → ${fallback}`);
    const entry: InstallRootEntry = fallback
      ? { path: fallback, lastValidatedAt: nowIso(), status: 'exists' }
      : { path: null, status: 'not_set' };
    out = replaceRoot(out, kind, entry, true);
  }
  return { manifest: out, changed: out !== manifest };
}

const hasDoubleDctl = (path: string): boolean => {
  const parts = pathComponents(path).map((p) => p.toUpperCase());
  return parts.some((p, i) => p === 'DCTL' && parts[i + 1] === 'DCTL');
};

/**
 * A DCTL root that names the LUT folder's DCTL subfolder becomes the LUT
 * folder itself (DCTL/ is added at install time); files installed under the
 * old rule are counted so the user learns how to clean them up.
 */
export function normalizeDctlRoot(manifest: InstallManifest): MigrationStep {
  const root = manifest.hostApps.davinciResolve.installRoots.dctl;
  if (!root.path) return { manifest, changed: false };
  const trimmed = trimTrailingSeparators(root.path);
  const parent = parentFolder(trimmed);
  if (lastComponent(trimmed).toUpperCase() !== 'DCTL' || !parent) return { manifest, changed: false };

  const old = root.path;
  log(`Normalizing DCTL root: ${old} → ${parent}`);
  let out = replaceRoot(manifest, 'dctl', { ...root, path: parent }, false);
  out = appendActivity(
    out,
    'install_root_changed',
    `DCTL install root normalized to the Resolve LUT folder: ${old} → ${parent} (DCTL/ is appended at install time)`,
  );
  const stale = out.installations.reduce((n, r) => n + r.installedFiles.filter(hasDoubleDctl).length, 0);
  if (stale > 0) {
    out = appendActivity(
      out,
      'install_root_changed',
      `${stale} file(s) still live under LUT/DCTL/DCTL from the old path contract — Remove the plugin (moves files to Trash) and reinstall to clean up`,
    );
  }
  return { manifest: out, changed: true };
}

function backfillRecord(record: InstallationRecord, prefixes: { kind: InstallKind; prefix: string }[]): InstallationRecord {
  if (record.installStrategy === 'discovered') return record;
  if ((record.installFolders?.length ?? 0) > 0 || record.installedFiles.length === 0) return record;
  const kindOf = (path: string) => prefixes.find(({ prefix }) => isSameOrInside(path, prefix))?.kind;

  const folders: InstallFolder[] = [];
  const add = (path: string | null) => {
    if (!path || folders.some((f) => f.path === path)) return;
    const kind = kindOf(path);
    if (kind) folders.push({ type: kind, path });
  };
  add(record.kivoManagedFolder || record.installFolder);
  for (const file of record.installedFiles) add(parentFolder(file));
  // Rebuilt through the normaliser so the new key sits in its written place.
  return folders.length ? normalizeRecord({ ...record, installFolders: folders }) : record;
}

/** Gives records without `installFolders` the folders their files lie in, classified by root. */
export function backfillInstallFolders(manifest: InstallManifest): MigrationStep & { migrated: number } {
  const roots = manifest.hostApps.davinciResolve.installRoots;
  // Longest prefix first; the stable sort keeps dctl ahead of lut for the
  // LUT folder both share.
  const prefixes = INSTALL_KINDS.flatMap((kind) => {
    const path = roots[kind].path;
    return path ? [{ kind, prefix: trimTrailingSeparators(path) }] : [];
  }).sort((a, b) => b.prefix.length - a.prefix.length);

  let migrated = 0;
  const installations = manifest.installations.map((r) => {
    const next = backfillRecord(r, prefixes);
    if (next !== r) migrated++;
    return next;
  });
  if (migrated === 0) return { manifest, changed: false, migrated };
  return { manifest: { ...manifest, installations }, changed: true, migrated };
}
