import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { existsSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { installFakeBridge } from '@/shared/bridge/fakeBridge';
import { useInstallStore } from '../installStore';
import { createDefaultManifest, upsertInstallation, withInstallRoot } from '../manifestDocument';
import type { InstallationRecord, InstallManifest, PendingOperation } from '../manifestModel';
import { withPending } from '../pendingOperations';
import { disk as testDisk, type Disk } from '../testing/diskCommands';
import { packageCommands, type PackageCommands } from '../testing/packageCommands';
import { partialCopyPath } from './finishInterrupted';

const bridge = installFakeBridge();
let disk: Disk;
let native: PackageCommands;
let F = '';
const at = (name: string) => `${F}/${name}`;
const MARKER = 'kivo-installation.json';

const record = (version: string, files: string[]): InstallationRecord => ({
  pluginId: 'film', pluginName: 'Film', pluginType: 'DCTL', version, hostApp: 'davinci-resolve', installedAt: 't',
  installRoot: disk.at('LUT'), installFolder: F, installFolders: [{ type: 'dctl', path: F }], kivoManagedFolder: F,
  installedFiles: files.map(at), status: 'installed', installStrategy: 'copy-files', sourcePackage: 'catalog',
});

/** Files of the plugin's folder (name -> content), the marker and hidden partial copies included. */
const folder = () =>
  existsSync(F) ? Object.fromEntries(readdirSync(F).map((n) => [n, disk.read(`LUT/DCTL/kivotek_Film/${n}`)])) : null;
const put = (files: Record<string, string>) => {
  for (const [name, content] of Object.entries(files)) disk.put(`LUT/DCTL/kivotek_Film/${name}`, content);
};
/** Takes an update backup of the files as they are now. */
const backup = (names: string[]) =>
  (native.answer({ type: 'invoke', cmd: 'create_update_backup', args: { sourcePaths: names.map(at) } }) as { backupId: string }).backupId;

function start(rec: InstallationRecord | null, pending: Omit<PendingOperation, 'id' | 'pluginId' | 'startedAt'> | null) {
  let doc: InstallManifest = withInstallRoot(createDefaultManifest(), 'dctl', disk.at('LUT'));
  if (rec) doc = upsertInstallation(doc, rec);
  if (pending) doc = withPending(doc, { id: 'op_1', pluginId: 'film', ...pending });
  useInstallStore.setState({
    manifest: doc,
    manifestLoaded: true,
    manifestError: null,
    managedRoot: disk.at('kivotek'),
    adapter: { read: async () => null, exists: async () => true, write: async () => undefined },
  });
}

beforeEach(() => {
  disk = testDisk();
  F = disk.at('LUT/DCTL/kivotek_Film');
  native = packageCommands(disk);
  bridge.respond = (m) => (m.cmd === 'get_manifest_path' ? join(disk.root, '..', 'manifest.json') : native.answer(m));
  vi.spyOn(console, 'log').mockImplementation(() => {});
});
afterEach(() => disk.remove());

describe('a start settles what a cut-short operation left', () => {
  it.each([
    {
      name: 'an install: what it copied goes, its folder too, no record',
      before: () => {
        put({ 'A.dctl': 'A 1', [partialCopyPath('B.dctl')]: 'B 1 cut' });
        start(null, { kind: 'install', paths: ['A.dctl', 'B.dctl', MARKER].map(at), preexisting: [] });
      },
      files: null,
      record: null,
    },
    {
      name: 'an install: a file that was there before stays',
      before: () => {
        put({ 'A.dctl': 'A 1', 'B.dctl': 'mine' });
        start(null, { kind: 'install', paths: ['A.dctl', 'B.dctl', MARKER].map(at), preexisting: [at('B.dctl')] });
      },
      files: { 'B.dctl': 'mine' },
      record: null,
    },
    {
      name: 'an update before its record: the old version is put back',
      before: () => {
        put({ 'A.dctl': 'A 1', 'B.dctl': 'B 1', [MARKER]: '1' });
        const id = backup(['A.dctl', 'B.dctl', MARKER]);
        put({ 'A.dctl': 'A 2', 'C.dctl': 'C 2', [partialCopyPath('D.dctl')]: 'D 2 cut' });
        start(record('1', ['A.dctl', 'B.dctl']), { kind: 'update', paths: ['A.dctl', 'C.dctl', 'D.dctl', MARKER].map(at), preexisting: [], backupId: id });
      },
      files: { 'A.dctl': 'A 1', 'B.dctl': 'B 1', [MARKER]: '1' },
      record: ['1', ['A.dctl', 'B.dctl']],
    },
    {
      // C.dctl was the user's, with the catalogue's bytes: the update used it, so it was never the update's to delete.
      name: 'an update before its record: a file of a new file\'s name that was there before stays',
      before: () => {
        put({ 'A.dctl': 'A 1', 'C.dctl': 'C 2', [MARKER]: '1' });
        const id = backup(['A.dctl', MARKER]);
        put({ 'A.dctl': 'A 2' });
        start(record('1', ['A.dctl']), { kind: 'update', paths: ['A.dctl', 'C.dctl', MARKER].map(at), preexisting: ['A.dctl', 'C.dctl', MARKER].map(at), backupId: id });
      },
      files: { 'A.dctl': 'A 1', 'C.dctl': 'C 2', [MARKER]: '1' },
      record: ['1', ['A.dctl']],
    },
    {
      name: 'an update after its record: the dropped file goes',
      before: () => {
        put({ 'A.dctl': 'A 1', 'B.dctl': 'B 1', [MARKER]: '1' });
        const id = backup(['A.dctl', 'B.dctl', MARKER]);
        put({ 'A.dctl': 'A 2', 'C.dctl': 'C 2', [MARKER]: '2' });
        start(record('2', ['A.dctl', 'C.dctl']), { kind: 'update', paths: [], preexisting: [], backupId: id, drop: [at('B.dctl')] });
      },
      files: { 'A.dctl': 'A 2', 'C.dctl': 'C 2', [MARKER]: '2' },
      record: ['2', ['A.dctl', 'C.dctl']],
    },
    {
      name: 'an uninstall: the rest goes to the trash, the record is removed',
      before: () => {
        put({ 'B.dctl': 'B 1', [MARKER]: '1' });
        start(record('1', ['A.dctl', 'B.dctl']), { kind: 'uninstall', paths: ['A.dctl', 'B.dctl', MARKER].map(at), preexisting: [] });
      },
      files: {},
      record: null,
    },
  ])('$name', async ({ before, files, record: expected }) => {
    before();
    backup([]); // one left by an earlier run, which nothing names
    await useInstallStore.getState().finishInterruptedOperations();

    expect(folder()).toEqual(files);
    const doc = useInstallStore.getState().manifest;
    expect(doc.pendingOperations).toBeUndefined();
    const rec = doc.installations.find((r) => r.pluginId === 'film' && r.status === 'installed');
    expect(rec ? [rec.version, rec.installedFiles.map((f) => f.slice(F.length + 1))] : null).toEqual(expected);
    expect(native.backups.size).toBe(0);
  });

  it('keeps the entry and its backup when the old version cannot be put back', async () => {
    put({ 'A.dctl': 'A 1' });
    const id = backup(['A.dctl']);
    put({ 'A.dctl': 'A 2' });
    start(record('1', ['A.dctl']), { kind: 'update', paths: [at('A.dctl')], preexisting: [], backupId: id });
    native.failing = [{ cmd: 'restore_update_backup' }];
    await useInstallStore.getState().finishInterruptedOperations();
    expect(useInstallStore.getState().manifest.pendingOperations).toHaveLength(1);
    expect([...native.backups.keys()]).toEqual([id]);
  });

  it('an uninstall whose record cannot be saved says what is on disk, and the next start completes it', async () => {
    put({ 'A.dctl': 'A 1', [MARKER]: '1' });
    start(record('1', ['A.dctl']), null);
    let writes = 0;
    useInstallStore.setState({
      adapter: { read: async () => null, exists: async () => true, write: async () => (++writes > 1 ? Promise.reject(new Error('disk full')) : undefined) },
    });
    await expect(useInstallStore.getState().uninstallPlugin('film')).rejects.toThrow(
      'Film was moved to the Trash, but the install record could not be saved (disk full); it is marked removed at the next start',
    );
    expect(folder()).toBeNull();
    expect(useInstallStore.getState().manifest.pendingOperations).toEqual([expect.objectContaining({ kind: 'uninstall' })]);

    useInstallStore.setState({ adapter: { read: async () => null, exists: async () => true, write: async () => undefined } });
    await useInstallStore.getState().finishInterruptedOperations();
    const doc = useInstallStore.getState().manifest;
    expect([doc.installations[0].status, doc.pendingOperations]).toEqual(['removed', undefined]);
  });
});
