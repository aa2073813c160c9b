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
} from './manifestModel';

type Obj = Record<string, unknown>;

export const isObject = (v: unknown): v is Obj => typeof v === 'object' && v !== null && !Array.isArray(v);
const str = (v: unknown): string | undefined => (typeof v === 'string' ? v : undefined);
const oneOf = <T extends string>(values: readonly T[], v: unknown): T | undefined =>
  values.includes(v as T) ? (v as T) : undefined;

/** Copies the keys whose value is defined, in the order given. */
function compact<T>(fields: T): T {
  const out: Obj = {};
  for (const [k, v] of Object.entries(fields as Obj)) if (v !== undefined) out[k] = v;
  return out as T;
}

function normalizeRoot(v: unknown): InstallRootEntry {
  if (!isObject(v)) return { path: null, status: 'not_set' };
  return compact<InstallRootEntry>({
    path: str(v.path) ?? null,
    lastValidatedAt: str(v.lastValidatedAt),
    status: oneOf<InstallRootStatus>(ROOT_STATUSES, v.status) ?? 'not_set',
  });
}

function normalizeFolders(v: unknown): InstallFolder[] | undefined {
  if (!Array.isArray(v)) return undefined;
  return v
    .filter((f): f is Obj => isObject(f) && INSTALL_KINDS.includes(f.type as InstallKind) && typeof f.path === 'string')
    .map((f) => ({ type: f.type as InstallKind, path: f.path as string }));
}

const strings = (v: unknown[]): string[] => v.filter((s): s is string => typeof s === 'string');

function normalizeLanguageFiles(v: unknown): Record<string, string[]> | undefined {
  if (!isObject(v)) return undefined;
  const entries = Object.entries(v).filter(([, list]) => Array.isArray(list));
  if (entries.length === 0) return undefined;
  return Object.fromEntries(entries.map(([lang, list]) => [lang, strings(list as unknown[])]));
}

function normalizeHashes(v: unknown): Record<string, string> | undefined {
  if (!isObject(v)) return undefined;
  const entries = Object.entries(v).filter(([, hash]) => typeof hash === 'string');
  return entries.length ? (Object.fromEntries(entries) as Record<string, string>) : undefined;
}

export function normalizeRecord(r: Obj): InstallationRecord {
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
    installFolders: normalizeFolders(r.installFolders),
    installedLanguage: str(r.installedLanguage),
    installedLanguageFiles: normalizeLanguageFiles(r.installedLanguageFiles),
    kivoManagedFolder: str(r.kivoManagedFolder) ?? '',
    installedFiles: Array.isArray(r.installedFiles) ? strings(r.installedFiles) : [],
    originalInstallFolder: str(r.originalInstallFolder),
    originalInstallFolders: Array.isArray(r.originalInstallFolders) ? strings(r.originalInstallFolders) : undefined,
    packageSha256: str(r.packageSha256),
    languageFileHashes: normalizeHashes(r.languageFileHashes),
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

function normalizeRoots(v: unknown): InstallRoots {
  const src = isObject(v) ? v : {};
  return Object.fromEntries(INSTALL_KINDS.map((k) => [k, normalizeRoot(src[k])])) as InstallRoots;
}

// Elements that are not objects (null, numbers) carry no record at all:
// they are dropped rather than turned into placeholder plugins.
const objectsIn = (v: unknown): Obj[] => (Array.isArray(v) ? v.filter(isObject) : []);

/** Checks the four required fields and rebuilds the rest; throws on a broken document. */
export function normalizeManifest(value: unknown): InstallManifest {
  if (!isObject(value)) throw new Error('Manifest must be an object');
  if (typeof value.schemaVersion !== 'number') throw new Error('Manifest must have a numeric schemaVersion');
  if (typeof value.managerVersion !== 'string') throw new Error('Manifest must have a string managerVersion');
  if (typeof value.createdAt !== 'string') throw new Error('Manifest must have a string createdAt');
  if (typeof value.updatedAt !== 'string') throw new Error('Manifest must have a string updatedAt');

  const settings = isObject(value.settings) ? value.settings : {};
  const hostApps = isObject(value.hostApps) ? value.hostApps : {};
  const resolve = hostApps.davinciResolve;
  const davinciResolve = isObject(resolve)
    ? { enabled: resolve.enabled === true, installRoots: normalizeRoots(resolve.installRoots) }
    : { enabled: false, installRoots: defaultRoots() };

  return {
    schemaVersion: value.schemaVersion,
    managerVersion: value.managerVersion,
    createdAt: value.createdAt,
    updatedAt: value.updatedAt,
    settings: { language: settings.language === 'zh' ? 'zh' : 'en' },
    hostApps: { davinciResolve },
    installations: objectsIn(value.installations).map(normalizeRecord),
    activity: objectsIn(value.activity).map(normalizeActivity),
  };
}
