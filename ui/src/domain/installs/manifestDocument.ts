// Building and changing the manifest document. Every operation returns a new
// document and leaves its input untouched, so store listeners see each change.
import {
  DEFAULT_MANAGER_VERSION,
  INSTALL_KINDS,
  MAX_ACTIVITY,
  nowIso,
  type ActivityEntry,
  type ActivityType,
  type InstallationRecord,
  type InstallKind,
  type InstallManifest,
  type InstallRootEntry,
  type InstallRoots,
} from './manifestModel';

const emptyRoot = (): InstallRootEntry => ({ path: null, status: 'not_set' });

export const defaultRoots = (): InstallRoots =>
  Object.fromEntries(INSTALL_KINDS.map((kind) => [kind, emptyRoot()])) as InstallRoots;

export function createDefaultManifest(managerVersion = DEFAULT_MANAGER_VERSION): InstallManifest {
  const now = nowIso();
  return {
    schemaVersion: 1,
    managerVersion,
    createdAt: now,
    updatedAt: now,
    settings: { language: 'en' },
    hostApps: { davinciResolve: { enabled: false, installRoots: defaultRoots() } },
    installations: [],
    activity: [],
  };
}

// Ids are unique within a page load: the time plus a counter from 1.
let activityCounter = 0;
export const nextActivityId = (): string => `act_${Date.now()}_${++activityCounter}`;

/** Puts an entry first (cutting the list to its limit) and stamps `updatedAt`. */
export function appendActivity(
  manifest: InstallManifest,
  type: ActivityType,
  message: string,
  pluginId?: string,
): InstallManifest {
  const entry: ActivityEntry = { id: nextActivityId(), type, message, createdAt: nowIso() };
  if (pluginId !== undefined) entry.pluginId = pluginId;
  return appendActivityEntry(manifest, entry);
}

/** The same for a ready entry; its id is kept when it has one. */
export function appendActivityEntry(
  manifest: InstallManifest,
  entry: Omit<ActivityEntry, 'id'> & { id?: string },
): InstallManifest {
  const full: ActivityEntry = { ...entry, id: entry.id || nextActivityId() };
  return {
    ...manifest,
    updatedAt: nowIso(),
    activity: [full, ...(manifest.activity ?? [])].slice(0, MAX_ACTIVITY),
  };
}

/** Replaces the first record with the same plugin id, else appends it. */
export function upsertInstallation(manifest: InstallManifest, record: InstallationRecord): InstallManifest {
  const at = manifest.installations.findIndex((r) => r.pluginId === record.pluginId);
  const installations =
    at < 0 ? [...manifest.installations, record] : manifest.installations.map((r, i) => (i === at ? record : r));
  return { ...manifest, updatedAt: nowIso(), installations };
}

/**
 * `upsertInstallation` for many records in one pass: a record replaces the
 * first with its plugin id, the rest are appended in order. One pass, so a
 * scan that finds 40,000 files does not copy the list 40,000 times.
 */
export function upsertInstallations(manifest: InstallManifest, records: InstallationRecord[]): InstallManifest {
  if (records.length === 0) return manifest;
  const incoming = new Map<string, InstallationRecord>();
  for (const r of records) incoming.set(r.pluginId, r);
  const placed = new Set<string>();
  const installations = manifest.installations.map((r) => {
    const next = incoming.get(r.pluginId);
    if (!next || placed.has(r.pluginId)) return r;
    placed.add(r.pluginId);
    return next;
  });
  for (const [id, r] of incoming) if (!placed.has(id)) installations.push(r);
  return { ...manifest, updatedAt: nowIso(), installations };
}

/** Puts a root entry in place; `enable` also marks the host app as set up. */
export function replaceRoot(
  manifest: InstallManifest,
  kind: InstallKind,
  entry: InstallRootEntry,
  enable: boolean,
): InstallManifest {
  const host = manifest.hostApps.davinciResolve;
  return {
    ...manifest,
    updatedAt: nowIso(),
    hostApps: {
      ...manifest.hostApps,
      davinciResolve: {
        ...host,
        enabled: enable ? true : host.enabled,
        installRoots: { ...host.installRoots, [kind]: entry },
      },
    },
  };
}

/** Sets (any path: status "exists") or clears a root; the host app counts as set up afterwards. */
export function withInstallRoot(
  manifest: InstallManifest,
  kind: InstallKind,
  path: string | null,
): InstallManifest {
  const entry: InstallRootEntry =
    path === null ? { path: null, status: 'not_set' } : { path, lastValidatedAt: nowIso(), status: 'exists' };
  return replaceRoot(manifest, kind, entry, true);
}
