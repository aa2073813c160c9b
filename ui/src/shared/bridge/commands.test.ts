import { beforeEach, describe, expect, it } from 'vitest';
import * as bridge from './index';
import { installFakeBridge, type FakeBridge } from './fakeBridge';

const marker = {
  plugin_id: 'p1', plugin_name: 'Film', plugin_type: 'DCTL', version: '1.0', installed_at: 't',
  manager_version: '0.2.8', install_strategy: 'copy-files', note: '',
};
const record = { token: 'tok', expiresAt: 5, cachedUser: { id: 1 } };

// Each wrapper, the command it must name, and exactly the keys it must send.
const cases: [string, () => Promise<unknown>, string, Record<string, unknown>][] = [
  ['resolveRoots', () => bridge.resolveRoots(), 'resolve_roots', {}],
  ['readManifest', () => bridge.readManifest(), 'read_manifest', {}],
  ['writeManifest', () => bridge.writeManifest('{}'), 'write_manifest', { data: '{}' }],
  ['manifestExists', () => bridge.manifestExists(), 'manifest_exists', {}],
  ['getManifestPath', () => bridge.getManifestPath(), 'get_manifest_path', {}],
  ['openManifestFolder', () => bridge.openManifestFolder(), 'open_manifest_folder', {}],
  ['readDirectory', () => bridge.readDirectory('/d'), 'read_directory', { path: '/d' }],
  ['folderExists', () => bridge.folderExists('/d'), 'folder_exists', { path: '/d' }],
  ['pathExists', () => bridge.pathExists('/d'), 'path_exists', { path: '/d' }],
  ['createFolder', () => bridge.createFolder('/d'), 'create_folder', { path: '/d' }],
  ['openFolder', () => bridge.openFolder('/d'), 'open_folder', { path: '/d' }],
  ['revealFiles', () => bridge.revealFiles(['/a', '/b']), 'reveal_files', { paths: ['/a', '/b'] }],
  ['testWritePermission', () => bridge.testWritePermission('/d'), 'test_write_permission', { path: '/d' }],
  ['writeMarkerFile', () => bridge.writeMarkerFile('/d', marker), 'write_marker_file', { folder: '/d', data: marker }],
  ['readMarkerFile', () => bridge.readMarkerFile('/d'), 'read_marker_file', { folder: '/d' }],
  ['deleteFile', () => bridge.deleteFile('/f'), 'delete_file', { path: '/f' }],
  ['moveToTrash', () => bridge.moveToTrash('/f'), 'move_to_trash', { path: '/f' }],
  ['renameFile', () => bridge.renameFile('/a', '/b'), 'rename_file', { source: '/a', dest: '/b' }],
  ['removeDirIfEmpty', () => bridge.removeDirIfEmpty('/d'), 'remove_dir_if_empty', { path: '/d' }],
  ['removeDirRecursive', () => bridge.removeDirRecursive('/d', '/r'), 'remove_dir_recursive', { path: '/d', kivoManagedRoot: '/r' }],
  ['createBackup', () => bridge.createBackup('/s', '/b'), 'create_backup', { sourcePath: '/s', backupPath: '/b' }],
  ['restoreBackup', () => bridge.restoreBackup('/b', '/r'), 'restore_backup', { backupPath: '/b', restorePath: '/r' }],
  ['removeBackup', () => bridge.removeBackup('/b'), 'remove_backup', { backupPath: '/b' }],
  ['saveDragPreview', () => bridge.saveDragPreview('data:x'), 'save_drag_preview', { dataUrl: 'data:x' }],
  ['createUpdateBackup', () => bridge.createUpdateBackup(['/a']), 'create_update_backup', { sourcePaths: ['/a'] }],
  ['restoreUpdateBackup', () => bridge.restoreUpdateBackup('id', ['/n']), 'restore_update_backup', { backupId: 'id', newPaths: ['/n'] }],
  ['removeUpdateBackup', () => bridge.removeUpdateBackup('id'), 'remove_update_backup', { backupId: 'id' }],
  ['getPlatform', () => bridge.getPlatform(), 'get_platform', {}],
  ['getManagerVersion', () => bridge.getManagerVersion(), 'get_manager_version', {}],
  ['saveAuthToken', () => bridge.saveAuthToken(record), 'save_auth_token', { token: record }],
  ['loadAuthToken', () => bridge.loadAuthToken(), 'load_auth_token', {}],
  ['clearAuthToken', () => bridge.clearAuthToken(), 'clear_auth_token', {}],
  ['extractPackage', () => bridge.extractPackage('/p.zip'), 'extract_package', { packagePath: '/p.zip' }],
  ['readPackageManifest', () => bridge.readPackageManifest('/t'), 'read_package_manifest', { tempDir: '/t' }],
  ['calculateSha256', () => bridge.calculateSha256('/f'), 'calculate_sha256', { path: '/f' }],
  ['copyPackageFiles without options', () => bridge.copyPackageFiles(['/a'], ['/b']), 'copy_package_files', { sourcePaths: ['/a'], targetPaths: ['/b'] }],
  ['copyPackageFiles with overwrite', () => bridge.copyPackageFiles(['/a'], ['/b'], { overwrite: true }), 'copy_package_files', { sourcePaths: ['/a'], targetPaths: ['/b'], overwrite: true }],
  ['cleanupTempPackage', () => bridge.cleanupTempPackage('/t'), 'cleanup_temp_package', { tempDir: '/t' }],
  ['savePackageDownload', () => bridge.savePackageDownload(new Uint8Array([0, 255]).buffer, 'a.zip'), 'save_package_download', { data: [0, 255], fileName: 'a.zip' }],
  ['savePackageChunk', () => bridge.savePackageChunk(new Uint8Array([7, 8, 9]), 'a.zip'), 'save_package_chunk', { data: [7, 8, 9], fileName: 'a.zip' }],
  ['savePackageChunk empty', () => bridge.savePackageChunk(new Uint8Array(0), 'a.zip'), 'save_package_chunk', { data: [], fileName: 'a.zip' }],
  ['resumePackageDownload', () => bridge.resumePackageDownload('a.zip', 42), 'save_package_chunk', { data: [], fileName: 'a.zip', resumeAt: 42 }],
  ['claimDownload', () => bridge.claimDownload('12', 'a.zip'), 'claim_download', { key: '12', fileName: 'a.zip' }],
  ['savePackageChunk claimed', () => bridge.savePackageChunk(new Uint8Array([1]), 'a.zip', undefined, 'dl-1'), 'save_package_chunk', { data: [1], fileName: 'a.zip', claim: 'dl-1' }],
  ['finishDownload', () => bridge.finishDownload('dl-1'), 'finish_download', { claim: 'dl-1' }],
  ['releaseDownload', () => bridge.releaseDownload('dl-1'), 'release_download', { claim: 'dl-1' }],
  ['discardDownload', () => bridge.discardDownload({ path: '/d/a.zip' }), 'discard_download', { path: '/d/a.zip' }],
  ['refreshResolveDctlLists', () => bridge.refreshResolveDctlLists(), 'refresh_resolve_dctl_lists', {}],
];

describe('command wrappers in the desktop shell', () => {
  const fake: FakeBridge = installFakeBridge();
  beforeEach(() => {
    fake.sent.length = 0;
    fake.respond = () => null;
  });

  it.each(cases)('%s sends the table keys', async (_name, call, cmd, args) => {
    await call();
    expect(fake.sent).toEqual([{ type: 'invoke', cmd, args }]);
    // Key order on the wire follows the table as well.
    expect(Object.keys(fake.sent[0].args)).toEqual(Object.keys(args));
  });

  it('passes the reply through and the error text unchanged', async () => {
    fake.respond = () => 'hello';
    await expect(bridge.readManifest()).resolves.toBe('hello');
    fake.respond = () => Promise.reject('invalid args `path` for command `create_folder`: x');
    await expect(bridge.createFolder('/d')).rejects.toBe('invalid args `path` for command `create_folder`: x');
  });
});
