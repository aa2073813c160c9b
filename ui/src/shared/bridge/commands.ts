// One thin wrapper per native command, with the command table's exact
// argument keys. Every wrapper refuses outside the desktop shell.
import { invokeNative, type CallOrder } from './nativeBridge';
import {
  PackageCopyError,
  type AuthTokenPayload,
  type CopyFilesResult,
  type DirListingEntry,
  type DownloadClaim,
  type FinishedDownload,
  type MarkerFileData,
  type SavedDownload,
  type UpdateBackupResult,
  type WritePermissionResult,
} from './commandTypes';

// Byte buffers travel as JSON arrays of numbers 0 to 255.
// Download chunks go over as Uint8Array, which the shell reads as raw bytes.
const asBytes = (data: ArrayBuffer | Uint8Array): Uint8Array => (data instanceof Uint8Array ? data : new Uint8Array(data));
const byteList = (data: ArrayBuffer | Uint8Array): number[] =>
  Array.from(data instanceof Uint8Array ? data : new Uint8Array(data));

export const resolveRoots = () => invokeNative<Record<string, string>>('resolve_roots');
/** The user's root change; a root the application did not detect takes effect once the user confirms it natively. */
export const setInstallRoot = (kind: string, path: string) =>
  invokeNative<{ applied: boolean }>('set_install_root', { kind, path });
export const readManifest = () => invokeNative<unknown>('read_manifest');
/** Writes the document; with the revision it was based on, refused when the file changed since. The new revision. */
export const writeManifest = (data: string, revision?: string) =>
  invokeNative<string | null>('write_manifest', revision ? { data, revision } : { data });
export const manifestExists = () => invokeNative<boolean>('manifest_exists');
export const getManifestPath = () => invokeNative<string>('get_manifest_path');
export const openManifestFolder = () => invokeNative<null>('open_manifest_folder');

export const readDirectory = (path: string) =>
  invokeNative<DirListingEntry[]>('read_directory', { path });
export const folderExists = (path: string) => invokeNative<boolean>('folder_exists', { path });
export const pathExists = (path: string) => invokeNative<boolean>('path_exists', { path });
export const createFolder = (path: string) => invokeNative<null>('create_folder', { path });
export const openFolder = (path: string) => invokeNative<null>('open_folder', { path });
export const revealFiles = (paths: string[]) => invokeNative<null>('reveal_files', { paths });
export const testWritePermission = (path: string) =>
  invokeNative<WritePermissionResult>('test_write_permission', { path });
export const writeMarkerFile = (folder: string, data: MarkerFileData) =>
  invokeNative<string>('write_marker_file', { folder, data });
/** The marker in a folder, or null when there is none. */
export const readMarkerFile = (folder: string) =>
  invokeNative<Partial<MarkerFileData> | null>('read_marker_file', { folder });
export const deleteFile = (path: string) => invokeNative<null>('delete_file', { path });
export const moveToTrash = (path: string) => invokeNative<null>('move_to_trash', { path });
/**
 * True for the failure of a trash that cannot take the item (no trash on its
 * drive can be used): deleting it for good is then the only way left.
 */
export const isNoTrashError = (error: unknown): boolean =>
  String(error instanceof Error ? error.message : error).includes('to the trash: no trash on its drive can take it');
export const renameFile = (source: string, dest: string) =>
  invokeNative<null>('rename_file', { source, dest });
export const removeDirIfEmpty = (path: string) =>
  invokeNative<boolean>('remove_dir_if_empty', { path });
export const removeDirRecursive = (path: string, kivoManagedRoot: string) =>
  invokeNative<null>('remove_dir_recursive', { path, kivoManagedRoot });

export const createBackup = (sourcePath: string, backupPath: string) =>
  invokeNative<null>('create_backup', { sourcePath, backupPath });
export const restoreBackup = (backupPath: string, restorePath: string) =>
  invokeNative<null>('restore_backup', { backupPath, restorePath });
export const removeBackup = (backupPath: string) =>
  invokeNative<null>('remove_backup', { backupPath });

export const saveDragPreview = (dataUrl: string) =>
  invokeNative<string>('save_drag_preview', { dataUrl });
export const createUpdateBackup = (sourcePaths: string[]) =>
  invokeNative<UpdateBackupResult>('create_update_backup', { sourcePaths });
export const restoreUpdateBackup = (backupId: string, newPaths: string[]) =>
  invokeNative<null>('restore_update_backup', { backupId, newPaths });
export const removeUpdateBackup = (backupId: string) =>
  invokeNative<null>('remove_update_backup', { backupId });

export const getPlatform = () => invokeNative<string>('get_platform');
export const getManagerVersion = () => invokeNative<string>('get_manager_version');

export const saveAuthToken = (token: AuthTokenPayload) =>
  invokeNative<null>('save_auth_token', { token });
export const loadAuthToken = () => invokeNative<AuthTokenPayload | null>('load_auth_token');
export const clearAuthToken = () => invokeNative<null>('clear_auth_token');

export const extractPackage = (packagePath: string) =>
  invokeNative<string>('extract_package', { packagePath });
export const readPackageManifest = (tempDir: string) =>
  invokeNative<string>('read_package_manifest', { tempDir });
export const calculateSha256 = (path: string) => invokeNative<string>('calculate_sha256', { path });
/** Fails with a PackageCopyError naming the pair it stopped at. */
export async function copyPackageFiles(sourcePaths: string[], targetPaths: string[], options?: { overwrite?: boolean }) {
  const result = await invokeNative<CopyFilesResult>('copy_package_files', { sourcePaths, targetPaths, overwrite: options?.overwrite });
  if (typeof result?.failedAt === 'number') throw new PackageCopyError(result.error ?? 'File copy error', result.failedAt);
  return result;
}
export const cleanupTempPackage = (tempDir: string) =>
  invokeNative<null>('cleanup_temp_package', { tempDir });
export const savePackageDownload = (data: ArrayBuffer | Uint8Array, fileName: string) =>
  invokeNative<string>('save_package_download', { data: byteList(data), fileName });
/**
 * Claims the download of package `key` for this page: no other download of
 * it may run meanwhile, and the file named in the reply is this download's
 * alone until it is finished, released or discarded (or the page goes away).
 */
export const claimDownload = (key: string, fileName: string) =>
  invokeNative<DownloadClaim>('claim_download', { key, fileName });
/**
 * An empty chunk starts a new file; `order` places the chunk in a chain of
 * chunks (see CallOrder); `claim`: the claim whose file this is.
 */
export const savePackageChunk = (data: ArrayBuffer | Uint8Array, fileName: string, order?: CallOrder, claim?: string) =>
  invokeNative<SavedDownload>('save_package_chunk', { data: asBytes(data), fileName, ...(claim ? { claim } : {}) }, order);
/** Cuts a partial download to the length its resume record names, before the rest is appended. */
export const resumePackageDownload = (fileName: string, resumeAt: number, claim?: string) =>
  invokeNative<SavedDownload>('save_package_chunk', { data: new Uint8Array(0), fileName, resumeAt, ...(claim ? { claim } : {}) });
/** A whole download moves aside for its install and the claim ends; its new path and digest. */
export const finishDownload = (claim: string) => invokeNative<FinishedDownload>('finish_download', { claim });
/** The claim ends; its partial file stays for a resume. */
export const releaseDownload = (claim: string) => invokeNative<null>('release_download', { claim });
/** Deletes a download that can no longer be resumed: a claim's file, or an unheld file of the downloads folder. */
export const discardDownload = (which: { claim: string } | { path: string }) =>
  invokeNative<null>('discard_download', which);
export const refreshResolveDctlLists = () => invokeNative<boolean>('refresh_resolve_dctl_lists');

/** Writes a text report (a CSV export) to a path under the user's home folder. */
export const writeReport = (path: string, content: string) => invokeNative<null>('write_report', { path, content });
/** Starts the operating system's file drag of these files (the user is holding the mouse); icon: a PNG to show under the pointer. */
export const startFileDrag = (paths: string[], icon?: string) =>
  invokeNative<null>('start_file_drag', icon ? { paths, icon } : { paths });

/** Downloads a video page's media into memory; answers the loopback address to play it from. */
export const prepareBilibiliVideo = (videoUrl: string) =>
  invokeNative<string>('prepare_bilibili_video', { videoUrl });
