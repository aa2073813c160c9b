// The install manifest document: the grading application's install roots,
// every plugin the manager installed or found, and a short activity list.
// The page owns this document; the native side stores it as opaque text.

export const INSTALL_KINDS = ['dctl', 'lut', 'powergrade', 'scripts'] as const;
export type InstallKind = (typeof INSTALL_KINDS)[number];

export const ROOT_STATUSES = [
  'not_set',
  'missing',
  'exists',
  'writable',
  'no_write_permission',
  'unknown_error',
] as const;
export type InstallRootStatus = (typeof ROOT_STATUSES)[number];

export interface InstallRootEntry {
  path: string | null;
  lastValidatedAt?: string;
  status: InstallRootStatus;
}

export type InstallRoots = Record<InstallKind, InstallRootEntry>;

export const RECORD_STATUSES = ['installed', 'disabled', 'failed', 'removed'] as const;
export type InstallationStatus = (typeof RECORD_STATUSES)[number];

export type InstallStrategy = 'copy-files' | 'discovered' | 'mock-marker';
export type SourcePackage = 'catalog' | 'local-package' | 'discovered';

export interface InstallFolder {
  type: InstallKind;
  path: string;
}

export interface InstallationRecord {
  pluginId: string;
  pluginName: string;
  pluginType: string;
  version: string;
  hostApp: 'davinci-resolve';
  installedAt: string;
  updatedAt?: string;
  removedAt?: string;
  installRoot: string;
  installFolder: string;
  installFolders?: InstallFolder[];
  installedLanguage?: string;
  installedLanguageFiles?: Record<string, string[]>;
  kivoManagedFolder: string;
  installedFiles: string[];
  originalInstallFolder?: string;
  originalInstallFolders?: string[];
  packageSha256?: string;
  languageFileHashes?: Record<string, string>;
  status: InstallationStatus;
  installStrategy: InstallStrategy;
  sourcePackage?: SourcePackage;
  lastError?: string;
  /** Bytes of a discovered file, as the scan saw it. */
  fileSize?: number;
}

export const ACTIVITY_TYPES = [
  'app_initialized',
  'manifest_recovered',
  'install_root_changed',
  'language_changed',
  'install_started',
  'install_succeeded',
  'install_failed',
  'uninstall_started',
  'uninstall_succeeded',
  'uninstall_failed',
  'catalog_refreshed',
  'unsupported_install_attempted',
  'folder_permission_tested',
  'plugin_removed',
] as const;
export type ActivityType = (typeof ACTIVITY_TYPES)[number];

export interface ActivityEntry {
  id: string;
  type: ActivityType;
  message: string;
  createdAt: string;
  pluginId?: string;
}

export type ManifestLanguage = 'en' | 'zh';

export interface InstallManifest {
  schemaVersion: number;
  managerVersion: string;
  createdAt: string;
  updatedAt: string;
  settings: { language: ManifestLanguage };
  hostApps: { davinciResolve: { enabled: boolean; installRoots: InstallRoots } };
  installations: InstallationRecord[];
  activity: ActivityEntry[];
  /** Operations that change files, from before their first change until they are done; absent when none. */
  pendingOperations?: PendingOperation[];
}

/**
 * The journal entry of an operation under way. Written before its first
 * file changes; an entry still there at the next start means the program
 * stopped part way, and the start finishes it or undoes it.
 */
export interface PendingOperation {
  id: string;
  kind: 'install' | 'update' | 'uninstall';
  pluginId: string;
  startedAt: string;
  /** Install and update: every path it may write. Uninstall: the paths it moves to the trash. */
  paths: string[];
  /** Of `paths`, those there before it started: never an undone install's to remove. */
  preexisting: string[];
  /** An update's backup of the old version. */
  backupId?: string;
  /** Set once an update's new record is written: the old files it still has to delete. */
  drop?: string[];
}

export const DEFAULT_MANAGER_VERSION = '0.1.0';
export const MAX_ACTIVITY = 300;
/** The marker an install writes into its first folder. */
export const MARKER_FILE_NAME = 'kivo-installation.json';

/** ISO 8601 UTC with milliseconds and the Z suffix. */
export const nowIso = (): string => new Date().toISOString();
