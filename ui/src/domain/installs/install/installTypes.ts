// What the installers read of a catalogue plugin, what they report and how
// a failed step names the paths it may have written.
import type { InstallFolder, InstallKind } from '../manifestModel';

export interface CatalogLanguageFile {
  id: string | number;
  language: string;
  fileName: string;
  fileType: string;
  sha256: string;
}

/** The fields of a catalogue record the install engine reads. */
export interface CatalogPluginRef {
  id: string;
  name: string;
  type: string;
  latestVersion?: string | null;
  latestPackageId?: string | number | null;
  latestPackageSha256?: string | null;
  latestPackageFileName?: string | null;
  languageFiles?: CatalogLanguageFile[] | null;
}

export interface PlannedFile {
  /** Relative to the package root, "/" between components. */
  sourcePath: string;
  fileName: string;
  /** The upper-cased first folder, for a file below one. */
  lang?: string;
}

export interface PlannedFolder {
  type: InstallKind;
  installFolder: string;
  files: PlannedFile[];
}

export interface InstallPlan {
  pluginId: string;
  pluginName: string;
  pluginType: string;
  version: string;
  language: string;
  folders: PlannedFolder[];
  languageFiles: Record<string, string[]>;
}

export interface InstallResult {
  pluginId: string;
  pluginName: string;
  pluginType: string;
  version: string;
  installRoot: string;
  installFolder: string;
  installFolders: InstallFolder[];
  language: string;
  installedLanguageFiles: Record<string, string[]>;
  installedFiles: string[];
  markerPath: string;
  sha256?: string;
}

export type InstallPhase =
  | 'extracting'
  | 'scanning'
  | 'planning'
  | 'copying'
  | 'marking'
  | 'cleanup'
  | 'installed'
  | 'failed'
  | 'downloading'
  | 'verifying'
  | 'installing';

export interface InstallProgress {
  phase: InstallPhase;
  message: string;
  filesCopied?: number;
  totalFiles?: number;
}

export type InstallProgressCallback = (progress: InstallProgress) => void;

/** What an installer is about to write, told before its first change so the caller can record it first. */
export interface PlannedChange {
  paths: string[];
  /** Of `paths`, those there already (never the install's to remove). */
  preexisting: string[];
}
/** Records a planned change; an error stops the install before anything changed. */
export type BeforeChange = (change: PlannedChange) => Promise<void>;

/** A failed install step that may have written `modifiedPaths` (no duplicates, first-seen order). */
export class InstallMutationError extends Error {
  readonly modifiedPaths: string[];
  /** Of those, the paths that existed before this install touched them (never ours to remove). */
  readonly preexistingPaths: string[];
  constructor(message: string, modifiedPaths: string[], preexistingPaths: string[] = []) {
    super(message);
    this.name = 'InstallMutationError';
    this.modifiedPaths = [...new Set(modifiedPaths)];
    this.preexistingPaths = [...new Set(preexistingPaths)];
  }
}

/** The paths an error says were written; none for any other error. */
export const modifiedPathsOf = (error: unknown): string[] =>
  error instanceof InstallMutationError ? error.modifiedPaths : [];
