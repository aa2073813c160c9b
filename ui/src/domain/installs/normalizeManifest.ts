// Validation and normalisation of a loaded manifest. The output has its keys
// in the written order and keeps every value the manager itself writes, so a
// normalised document passes through unchanged (windows compare JSON text).
import { defaultRoots } from './manifestDocument';
import {
  ACTIVITY_TYPES,
  INSTALL_KINDS,
  RECORD_STATUSES,
  ROOT_STATUSES,
  nowIso,
  type ActivityEntry,
  type ActivityType,
  type InstallationRecord,
  type InstallFolder,
  type InstallKind,
  type InstallManifest,
  type InstallRootEntry,
  type InstallRootStatus,
  type InstallationStatus,
  type InstallRoots,
  type PendingOperation,
} from './manifestModel';
import { pendingField } from './pendingOperations';

type Obj = Record<string, unknown>;

export const isObject = (v: unknown): v is Obj => typeof v === 'object' && v !== null && !Array.isArray(v);
const str = (v: unknown): string | undefined => (typeof v === 'string' ? v : undefined);
/**
 * A container field read as what it must be. Absent means empty; a value of
 * another type fails the load, since reading it as empty would let the next
 * write drop what it held (records, or the files an uninstall must remove).
 */
function listAt(v: unknown, field: string): unknown[] | undefined {
  if (v === undefined || Array.isArray(v)) return v;
  throw new Error(`Manifest field ${field} must be a list`);
}
function objectAt(v: unknown, field: string): Obj | undefined {
  if (v === undefined || isObject(v)) return v;
  throw new Error(`Manifest field ${field} must be an object`);
}
const oneOf = <T extends string>(values: readonly T[], v: unknown): T | undefined =>
  values.includes(v as T) ? (v as T) : undefined;

/** Copies the keys whose value is defined, in the order given. */
function compact<T>(fields: T): T {
  // A loop over the keys, not Object.entries: a load of 40,000 records
  // calls this for each, and the pairs are garbage.
  const src = fields as Obj;
  const out: Obj = {};
  for (const k in src) if (src[k] !== undefined) out[k] = src[k];
  return out as T;
}

function normalizeRoot(value: unknown, field: string): InstallRootEntry {
  const v = objectAt(value, field);
  if (!v) return { path: null, status: 'not_set' };
  return compact<InstallRootEntry>({
    path: str(v.path) ?? null,
    lastValidatedAt: str(v.lastValidatedAt),
    status: oneOf<InstallRootStatus>(ROOT_STATUSES, v.status) ?? 'not_set',
  });
}

function normalizeFolders(value: unknown, field: string): InstallFolder[] | undefined {
  return listAt(value, field)
    ?.filter((f): f is Obj => isObject(f) && INSTALL_KINDS.includes(f.type as InstallKind) && typeof f.path === 'string')
    .map((f) => ({ type: f.type as InstallKind, path: f.path as string }));
}

const strings = (v: unknown[]): string[] => v.filter((s): s is string => typeof s === 'string');

function normalizeLanguageFiles(value: unknown, field: string): Record<string, string[]> | undefined {
  const v = objectAt(value, field);
  if (!v) return undefined;
  const entries = Object.entries(v).filter(([, list]) => Array.isArray(list));
  if (entries.length === 0) return undefined;
  return Object.fromEntries(entries.map(([lang, list]) => [lang, strings(list as unknown[])]));
}

function normalizeHashes(value: unknown, field: string): Record<string, string> | undefined {
  const v = objectAt(value, field);
  if (!v) return undefined;
  const entries = Object.entries(v).filter(([, hash]) => typeof hash === 'string');
  return entries.length ? (Object.fromEntries(entries) as Record<string, string>) : undefined;
}

/** Rebuilds one record; `field` names it in a load failure. */
export function normalizeRecord(r: Obj, field = 'record'): InstallationRecord {
  const strategy = r.installStrategy === 'discovered' || r.installStrategy === 'copy-files' ? r.installStrategy : 'mock-marker';
  return compact<InstallationRecord>({
    pluginId: str(r.pluginId) ?? 'unknown',
    pluginName: str(r.pluginName) ?? 'Unknown',
    pluginType: str(r.pluginType) ?? 'DCTL',
    version: str(r.version) ?? '0.0.0',
    hostApp: 'davinci-resolve',
    installedAt: str(r.installedAt) ?? nowIso(),
    updatedAt: str(r.updatedAt),
    removedAt: str(r.removedAt),
    installRoot: str(r.installRoot) ?? '',
    installFolder: str(r.installFolder) ?? '',
    installFolders: normalizeFolders(r.installFolders, `${field}.installFolders`),
    installedLanguage: str(r.installedLanguage),
    installedLanguageFiles: normalizeLanguageFiles(r.installedLanguageFiles, `${field}.installedLanguageFiles`),
    kivoManagedFolder: str(r.kivoManagedFolder) ?? '',
    installedFiles: strings(listAt(r.installedFiles, `${field}.installedFiles`) ?? []),
    originalInstallFolder: str(r.originalInstallFolder),
    originalInstallFolders: mapDefined(listAt(r.originalInstallFolders, `${field}.originalInstallFolders`), strings),
    packageSha256: str(r.packageSha256),
    languageFileHashes: normalizeHashes(r.languageFileHashes, `${field}.languageFileHashes`),
    status: oneOf<InstallationStatus>(RECORD_STATUSES, r.status) ?? 'installed',
    installStrategy: strategy,
    sourcePackage: str(r.sourcePackage) as InstallationRecord['sourcePackage'],
    lastError: str(r.lastError),
    fileSize: typeof r.fileSize === 'number' && Number.isFinite(r.fileSize) && r.fileSize >= 0 ? r.fileSize : undefined,
  });
}

function normalizeActivity(a: Obj): ActivityEntry {
  return compact<ActivityEntry>({
    id: str(a.id) ?? `act_${Date.now()}`,
    type: oneOf<ActivityType>(ACTIVITY_TYPES, a.type) ?? 'catalog_refreshed',
    message: str(a.message) ?? '',
    createdAt: str(a.createdAt) ?? nowIso(),
    pluginId: str(a.pluginId),
  });
}

const PENDING_KINDS = ['install', 'update', 'uninstall'] as const;

/** A journal entry is used to undo files: one that cannot be read whole fails the load. */
function normalizePending(p: Obj, field: string): PendingOperation {
  const kind = oneOf(PENDING_KINDS, p.kind);
  const texts = (v: unknown, name: string) => {
    const list = listAt(v, `${field}.${name}`);
    if (list?.some((s) => typeof s !== 'string')) throw new Error(`Manifest field ${field}.${name} must be a list of texts`);
    return list as string[] | undefined;
  };
  if (!kind || typeof p.id !== 'string' || typeof p.pluginId !== 'string') {
    throw new Error(`Manifest field ${field} is not a pending operation`);
  }
  return compact<PendingOperation>({
    id: p.id,
    kind,
    pluginId: p.pluginId,
    startedAt: str(p.startedAt) ?? nowIso(),
    paths: texts(p.paths, 'paths') ?? [],
    preexisting: texts(p.preexisting, 'preexisting') ?? [],
    backupId: str(p.backupId),
    drop: texts(p.drop, 'drop'),
  });
}

function normalizeRoots(v: unknown, field: string): InstallRoots {
  const src = objectAt(v, field) ?? {};
  return Object.fromEntries(INSTALL_KINDS.map((k) => [k, normalizeRoot(src[k], `${field}.${k}`)])) as InstallRoots;
}

const mapDefined = <T, U>(v: T | undefined, f: (v: T) => U): U | undefined => (v === undefined ? undefined : f(v));

// Elements that are not objects (null, numbers) carry no record at all:
// they are dropped rather than turned into placeholder plugins.
function eachObject<T>(v: unknown, field: string, f: (o: Obj, field: string) => T): T[] {
  const out: T[] = [];
  (listAt(v, field) ?? []).forEach((o, i) => {
    if (isObject(o)) out.push(f(o, `${field}[${i}]`));
  });
  return out;
}

/** Checks the four required fields and rebuilds the rest; throws on a broken document. */
export function normalizeManifest(value: unknown): InstallManifest {
  if (!isObject(value)) throw new Error('Manifest must be an object');
  if (typeof value.schemaVersion !== 'number') throw new Error('Manifest must have a numeric schemaVersion');
  if (typeof value.managerVersion !== 'string') throw new Error('Manifest must have a string managerVersion');
  if (typeof value.createdAt !== 'string') throw new Error('Manifest must have a string createdAt');
  if (typeof value.updatedAt !== 'string') throw new Error('Manifest must have a string updatedAt');

  const settings = objectAt(value.settings, 'settings') ?? {};
  const hostApps = objectAt(value.hostApps, 'hostApps') ?? {};
  const resolve = objectAt(hostApps.davinciResolve, 'hostApps.davinciResolve');
  const davinciResolve = resolve
    ? {
        enabled: resolve.enabled === true,
        installRoots: normalizeRoots(resolve.installRoots, 'hostApps.davinciResolve.installRoots'),
      }
    : { enabled: false, installRoots: defaultRoots() };

  return {
    schemaVersion: value.schemaVersion,
    managerVersion: value.managerVersion,
    createdAt: value.createdAt,
    updatedAt: value.updatedAt,
    settings: { language: settings.language === 'zh' ? 'zh' : 'en' },
    hostApps: { davinciResolve },
    installations: eachObject(value.installations, 'installations', normalizeRecord),
    activity: eachObject(value.activity, 'activity', normalizeActivity),
    ...pendingField(eachObject(value.pendingOperations, 'pendingOperations', normalizePending)),
  };
}
