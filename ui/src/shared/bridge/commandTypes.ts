// Reply and argument records of the native command table.

export interface DirListingEntry {
  name: string;
  path: string;
  is_dir: boolean;
  is_symlink: boolean;
  size: number;
}

export interface MarkerFileData {
  plugin_id: string;
  plugin_name: string;
  plugin_type: string;
  version: string;
  installed_at: string;
  manager_version: string;
  install_strategy: string;
  note: string;
}

export interface WritePermissionResult {
  status: 'missing' | 'writable' | 'no_write_permission';
  message: string;
}

/** A download's claim: its id and the file that is its alone. */
export interface DownloadClaim {
  claim: string;
  fileName: string;
  path: string;
}

/** A whole download, moved aside for its install. */
export interface FinishedDownload {
  path: string;
  /** The file's SHA-256, when the shell took it as the pieces were written. */
  sha256?: string;
}

export interface SavedDownload {
  path: string;
  size: number;
}

export interface CopyFilesResult {
  copied: number;
  skipped: number;
  /** The pair the copy stopped at (earlier pairs copied, it as it was) and why. */
  failedAt?: number;
  error?: string;
}

/** A copy that stopped at one pair: the targets before `failedAt` were written, no other. */
export class PackageCopyError extends Error {
  constructor(
    message: string,
    readonly failedAt: number,
  ) {
    super(message);
    this.name = 'PackageCopyError';
  }
}

export interface UpdateBackupResult {
  backupId: string;
  backedUp: string[];
  missing: string[];
}

/** The login record kept by the native session store. */
export interface AuthTokenPayload {
  token: string;
  expiresAt: number;
  cachedUser?: unknown;
  [extra: string]: unknown;
}
