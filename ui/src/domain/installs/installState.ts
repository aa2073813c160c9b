// The shape of a window's install state and what the engine's steps see of
// it. It sits below the store and every operation: the operations import
// these types, the store imports the operations, never the other way round.
import type { CatalogPluginRef } from './install';
import type { ManifestAdapter } from './manifestAdapter';
import type {
  ActivityEntry,
  InstallationRecord,
  InstallKind,
  InstallManifest,
  InstallRootEntry,
  ManifestLanguage,
} from './manifestModel';

/** One change to the document; it returns its input when nothing changes. */
export type ManifestChange = (doc: InstallManifest) => InstallManifest;

export interface RefreshResult {
  removed: number;
  message: string;
}

export interface ScanResult {
  discovered: number;
  message: string;
}

export type CatalogInstallPhase =
  | 'idle'
  | 'downloading'
  | 'verifying'
  | 'installing'
  | 'installed'
  | 'failed'
  | 'confirm-large-download';

export interface CatalogInstallState {
  phase: CatalogInstallPhase;
  message?: string;
  error?: string;
  sizeBytes?: number;
  hasDrx?: boolean;
  /** Download progress while downloading. */
  bytesDownloaded?: number;
  totalBytes?: number;
  percent?: number;
}

export interface ScanProgress {
  phase: string;
  filesScanned: number;
  found: number;
}

export type ScannedDirs = Record<InstallKind, string[]>;

export interface UninstallOptions {
  /**
   * Asked when no trash on the plugin's drive can take its files (a drive
   * without a usable trash folder); true deletes them for good instead.
   */
  confirmDeleteForGood?: (pluginName: string) => Promise<boolean>;
}

export interface InstallState {
  manifest: InstallManifest;
  manifestLoaded: boolean;
  manifestError: string | null;
  /** The revision of the stored text this document was read from or written as (null: none known). */
  manifestRevision: string | null;
  adapter: ManifestAdapter;
  /** The manager's own folder beside the LUT folder; disabled plugins live below it. */
  managedRoot: string;
  largeDownloadApproved: Record<string, boolean>;
  catalogInstallStatus: Record<string, CatalogInstallState>;
  isScanning: boolean;
  scanProgress: ScanProgress | null;
  scannedDirs: ScannedDirs;

  /** The start-up load: reads the file and runs the migrations (default roots, DCTL root, installFolders). */
  loadManifest: () => Promise<void>;
  /** Finishes or undoes what a previous run left pending (once per program start, after the load). */
  finishInterruptedOperations: () => Promise<void>;
  /** Reads the file as another window (or this one) wrote it, without the start-up migrations. */
  reloadManifest: () => Promise<void>;
  /** False when the user declined the root in the native question; nothing changed then. */
  setInstallRoot: (kind: InstallKind, path: string | null) => Promise<boolean>;
  setLanguage: (language: ManifestLanguage) => Promise<void>;
  /**
   * Applies `change` to the document as it is when the write's turn comes
   * (writes run one at a time), writes the result and then stores it; the
   * document written. Refused while the stored file could not be loaded.
   */
  changeManifest: (change: ManifestChange) => Promise<InstallManifest>;
  setCatalogInstallStatus: (pluginId: string, status: CatalogInstallState) => void;
  approveLargeDownload: (pluginId: string) => void;
  cancelLargeDownload: (pluginId: string) => void;

  installCatalogPlugin: (plugin: CatalogPluginRef, language?: string | null) => Promise<boolean>;
  uninstallPlugin: (pluginId: string, options?: UninstallOptions) => Promise<void>;
  togglePluginEnabled: (pluginId: string) => Promise<void>;
  renamePlugin: (pluginId: string, newName: string) => Promise<void>;
  createDirUnder: (parent: string, name: string) => Promise<string | null>;
  renameDir: (oldPath: string, newPath: string) => Promise<void>;
  moveFileToDir: (filePath: string, targetDir: string) => Promise<void>;
  refreshFromInstallRoots: () => Promise<RefreshResult>;
  scanInstallRoots: () => Promise<ScanResult>;

  getCatalogInstallStatus: (pluginId: string) => CatalogInstallState;
  getInstalledVersion: (pluginId: string) => string | null;
  getInstallation: (pluginId: string) => InstallationRecord | undefined;
  isPluginInstalled: (pluginId: string) => boolean;
  wasPluginInstalled: (pluginId: string) => boolean;
  getInstallRoot: (pluginType: string) => InstallRootEntry;
  getActivityLog: () => ActivityEntry[];
}

/** What the engine's steps see of the store. */
export interface StoreAccess {
  get: () => InstallState;
  set: (partial: Partial<InstallState> | ((s: InstallState) => Partial<InstallState>)) => void;
}
