import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '@/shared/bridge/fakeBridge';
import { createHash } from 'node:crypto';
import { existsSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { useAuthStore } from '@/domain/auth';
import type { CatalogPluginRef } from '../install';
import { useInstallStore } from '../installStore';
import { createDefaultManifest, upsertInstallation, withInstallRoot } from '../manifestDocument';
import type { InstallationRecord, InstallManifest } from '../manifestModel';
import { disk as testDisk, type Disk } from '../testing/diskCommands';
import { packageCommands, type PackageCommands } from '../testing/packageCommands';

// The network side has its own tests: here a download hands over the package
// of that version, after `during` (what happens while it downloads) ran.
// A language file's download is written where `fetched` says.
const hooks = vi.hoisted(() => ({
  during: null as ((fileName: string) => Promise<void>) | null,
  fetched: null as ((fileName: string) => string) | null,
}));
vi.mock('../download', async (original) => ({
  ...(await original<typeof import('../download')>()),
  sizeNeedingApproval: async () => null,
  downloadVerifiedPackage: async ({ fileName }: { fileName: string }) => {
    await hooks.during?.(fileName);
    return { filePath: hooks.fetched?.(fileName) ?? `/dl/${fileName}` };
  },
}));

const bridge = installFakeBridge();
let disk: Disk;
let native: PackageCommands;
let FOLDER = '';
let writes: InstallManifest[];

const plugin = (version: string): CatalogPluginRef =>
  ({
    id: 'film',
    name: 'Film',
    type: 'DCTL',
    latestVersion: version,
    latestPackageId: 7,
    latestPackageSha256: 'a'.repeat(64),
    latestPackageFileName: `film-${version}.zip`,
  }) as CatalogPluginRef;

// Its files go straight into the kind's shared folder; each holds "<name> <version>".
const LANGUAGE_FILES: Record<string, string[]> = { '1.0': ['A.dctl', 'Z.dctl'], '2.0': ['A.dctl', 'B.dctl'] };
const languageFilePlugin = (version: string): CatalogPluginRef => ({
  ...plugin(version),
  languageFiles: LANGUAGE_FILES[version].map((fileName, i) => ({
    id: `${fileName}-${version}`,
    language: ['EN', 'CN'][i],
    fileName,
    fileType: 'dctl',
    sha256: createHash('sha256').update(`${fileName} ${version}`).digest('hex'),
  })),
});
/** FOLDER below the test disk's root. */
const folderRel = () => FOLDER.slice(disk.root.length + 1);

const installed = (version: string, files: string[]): InstallationRecord => ({
  pluginId: 'film',
  pluginName: 'Film',
  pluginType: 'DCTL',
  version,
  hostApp: 'davinci-resolve',
  installedAt: '2026-01-01T00:00:00.000Z',
  installRoot: disk.at('LUT'),
  installFolder: FOLDER,
  installFolders: [{ type: 'dctl', path: FOLDER }],
  kivoManagedFolder: FOLDER,
  installedFiles: files.map((f) => `${FOLDER}/${f}`),
  status: 'installed',
  installStrategy: 'copy-files',
  sourcePackage: 'catalog',
});

function start(record?: InstallationRecord) {
  let doc = withInstallRoot(createDefaultManifest(), 'dctl', disk.at('LUT'));
  if (record) {
    doc = upsertInstallation(doc, record);
    for (const f of record.installedFiles) disk.put(f.slice(disk.root.length + 1), `${f.split('/').pop()} ${record.version}`);
    disk.put(`${folderRel()}/kivo-installation.json`, record.version);
  }
  useInstallStore.setState({
    manifest: doc,
    manifestLoaded: true,
    manifestError: null,
    catalogInstallStatus: {},
    adapter: {
      read: async () => null,
      exists: async () => true,
      write: async (m) => void writes.push(m as InstallManifest),
    },
  });
}

beforeEach(() => {
  disk = testDisk();
  FOLDER = disk.at('LUT/DCTL/kivotek_Film');
  native = packageCommands(disk);
  native.packages.set('/dl/film-1.0.zip', { 'A.dctl': 'A.dctl 1.0', 'B.dctl': 'B.dctl 1.0' });
  native.packages.set('/dl/film-2.0.zip', { 'A.dctl': 'A.dctl 2.0', 'C.dctl': 'C.dctl 2.0' });
  writes = [];
  hooks.during = null;
  hooks.fetched = null;
  bridge.respond = native.answer;
  useAuthStore.setState({ user: { id: 1, email: 'a@b.c' } } as never);
  vi.spyOn(console, 'log').mockImplementation(() => {});
});

afterEach(() => disk.remove());

const pluginFiles = () =>
  existsSync(FOLDER)
    ? Object.fromEntries(readdirSync(FOLDER).filter((n) => n !== 'kivo-installation.json').map((n) => [n, disk.read(`${folderRel()}/${n}`)]))
    : {};

const COPY_CUT_SHORT = { cmd: 'copy_package_files', after: 1 };

describe('installCatalogPlugin', () => {
  it.each([
    {
      name: 'fresh install: files, marker and record',
      before: undefined,
      version: '1.0',
      ok: true,
      files: { 'A.dctl': 'A.dctl 1.0', 'B.dctl': 'B.dctl 1.0' },
      record: ['1.0', ['A.dctl', 'B.dctl']],
    },
    {
      name: 'update: new files in place, the dropped file deleted',
      before: () => installed('1.0', ['A.dctl', 'B.dctl']),
      version: '2.0',
      ok: true,
      files: { 'A.dctl': 'A.dctl 2.0', 'C.dctl': 'C.dctl 2.0' },
      record: ['2.0', ['A.dctl', 'C.dctl']],
    },
    {
      name: 'failed update: the old version and its record are back',
      before: () => installed('1.0', ['A.dctl', 'B.dctl']),
      version: '2.0',
      failing: [COPY_CUT_SHORT],
      ok: false,
      error: 'Failed to copy package files: {C}',
      files: { 'A.dctl': 'A.dctl 1.0', 'B.dctl': 'B.dctl 1.0' },
      record: ['1.0', ['A.dctl', 'B.dctl']],
    },
    {
      // A read-only folder: the copy failed on its first file and left it as it was.
      name: 'failed update that wrote nothing: no restore, nothing incomplete',
      before: () => installed('1.0', ['A.dctl', 'B.dctl']),
      version: '2.0',
      failing: [{ cmd: 'copy_package_files', after: 0 }, { cmd: 'restore_update_backup' }],
      ok: false,
      error: 'Failed to copy package files: {A}',
      files: { 'A.dctl': 'A.dctl 1.0', 'B.dctl': 'B.dctl 1.0' },
      record: ['1.0', ['A.dctl', 'B.dctl']],
    },
    {
      // The backup is then the only copy of the old version: it stays.
      name: 'failed update whose restore fails: backup kept, recovery incomplete',
      before: () => installed('1.0', ['A.dctl', 'B.dctl']),
      version: '2.0',
      failing: [COPY_CUT_SHORT, { cmd: 'restore_update_backup' }],
      ok: false,
      error: 'Failed to copy package files: {C}. Recovery incomplete: restore_update_backup broke',
      files: { 'A.dctl': 'A.dctl 2.0', 'B.dctl': 'B.dctl 1.0' },
      record: ['1.0', ['A.dctl', 'B.dctl']],
      backupsKept: 1,
    },
    {
      name: 'failed commit whose restore fails: backup kept, recovery incomplete',
      before: () => installed('1.0', ['A.dctl', 'B.dctl']),
      version: '2.0',
      failing: [{ cmd: 'delete_file' }, { cmd: 'restore_update_backup' }],
      ok: false,
      error: 'delete_file broke. Recovery incomplete: restore_update_backup broke',
      files: { 'A.dctl': 'A.dctl 2.0', 'B.dctl': 'B.dctl 1.0', 'C.dctl': 'C.dctl 2.0' },
      record: ['1.0', ['A.dctl', 'B.dctl']],
      backupsKept: 1,
    },
    {
      name: 'failed fresh install: what it copied is taken back, no record',
      before: undefined,
      version: '1.0',
      failing: [COPY_CUT_SHORT],
      ok: false,
      error: 'Failed to copy package files: {B}',
      files: {},
      record: null,
    },
    {
      name: 'failed fresh install: a file that was there before stays',
      before: undefined,
      mine: { 'B.dctl': 'mine' },
      version: '1.0',
      failing: [COPY_CUT_SHORT],
      ok: false,
      error: 'Failed to copy package files: {B}',
      files: { 'B.dctl': 'mine' },
      record: null,
    },
    {
      // The copy replaced A, a leftover in the plugin's folder, before it failed on B.
      name: 'failed fresh install: a file there before that the copy replaced stays',
      before: undefined,
      mine: { 'A.dctl': 'mine' },
      version: '1.0',
      failing: [COPY_CUT_SHORT],
      ok: false,
      error: 'Failed to copy package files: {B}',
      files: { 'A.dctl': 'A.dctl 1.0' },
      record: null,
    },
    // From language files, into the shared DCTL folder, where the user already has a B.dctl no record names.
    {
      name: 'language-file update: a file of a new file\'s name is refused before any change',
      fromLanguageFiles: true,
      before: () => installed('1.0', ['A.dctl', 'Z.dctl']),
      mine: { 'B.dctl': 'mine' },
      version: '2.0',
      ok: false,
      error: 'Failed to copy B.dctl: another file of that name is already in {F}',
      files: { 'A.dctl': 'A.dctl 1.0', 'B.dctl': 'mine', 'Z.dctl': 'Z.dctl 1.0' },
      record: ['1.0', ['A.dctl', 'Z.dctl']],
    },
    {
      name: 'language-file update: a file of that name holding the catalogue\'s bytes is used',
      fromLanguageFiles: true,
      before: () => installed('1.0', ['A.dctl', 'Z.dctl']),
      mine: { 'B.dctl': 'B.dctl 2.0' },
      version: '2.0',
      ok: true,
      files: { 'A.dctl': 'A.dctl 2.0', 'B.dctl': 'B.dctl 2.0' },
      record: ['2.0', ['A.dctl', 'B.dctl']],
    },
    {
      name: 'failed language-file update: the file of that name that was there before stays',
      fromLanguageFiles: true,
      before: () => installed('1.0', ['A.dctl', 'Z.dctl']),
      mine: { 'B.dctl': 'B.dctl 2.0' },
      version: '2.0',
      failing: [{ cmd: 'write_marker_file' }],
      ok: false,
      error: 'Failed to write installation marker: write_marker_file broke',
      files: { 'A.dctl': 'A.dctl 1.0', 'B.dctl': 'B.dctl 2.0', 'Z.dctl': 'Z.dctl 1.0' },
      record: ['1.0', ['A.dctl', 'Z.dctl']],
    },
    {
      name: 'failed language-file update commit: the file of that name that was there before stays',
      fromLanguageFiles: true,
      before: () => installed('1.0', ['A.dctl', 'Z.dctl']),
      mine: { 'B.dctl': 'B.dctl 2.0' },
      version: '2.0',
      failing: [{ cmd: 'delete_file' }],
      ok: false,
      error: 'delete_file broke',
      files: { 'A.dctl': 'A.dctl 1.0', 'B.dctl': 'B.dctl 2.0', 'Z.dctl': 'Z.dctl 1.0' },
      record: ['1.0', ['A.dctl', 'Z.dctl']],
    },
  ])('$name', async ({ fromLanguageFiles, before, mine, version, failing, ok, error, files, record, backupsKept }) => {
    native.failing = failing ?? [];
    if (fromLanguageFiles) {
      FOLDER = disk.at('LUT/DCTL');
      hooks.fetched = (name) => disk.put(`downloads/${name}`, `${name} ${version}`);
    }
    start(before?.());
    for (const [name, content] of Object.entries(mine ?? {})) disk.put(`${folderRel()}/${name}`, content);
    const wanted = fromLanguageFiles ? languageFilePlugin(version) : plugin(version);
    await expect(useInstallStore.getState().installCatalogPlugin(wanted)).resolves.toBe(ok);

    expect(pluginFiles()).toEqual(files);
    const doc = useInstallStore.getState().manifest;
    expect(writes[writes.length - 1]).toBe(doc);
    const rec = doc.installations.find((r) => r.pluginId === 'film' && r.status === 'installed');
    expect(rec ? [rec.version, rec.installedFiles.map((f) => f.slice(FOLDER.length + 1))] : null).toEqual(record);
    expect(doc.activity[0].type).toBe(ok ? 'install_succeeded' : 'install_failed');
    expect(native.backups.size).toBe(backupsKept ?? 0);
    // Undone in full, no journal entry stays; otherwise the next start finishes it.
    expect(doc.pendingOperations?.length ?? 0).toBe(backupsKept ?? 0);
    const status = useInstallStore.getState().getCatalogInstallStatus('film');
    expect(status.phase).toBe(ok ? 'installed' : 'failed');
    const copyFailure = (name: string) =>
      `Failed to copy ${join(disk.root, '..', 'extracted', name)} -> ${FOLDER}/${name}: No space left on device`;
    if (error) expect(status.error).toBe(error.replace('{F}', FOLDER).replace(/\{([ABC])\}/, (_, n: string) => copyFailure(`${n}.dctl`)));
  });

  it('after a refused language-file update, an uninstall takes the record\'s files only', async () => {
    FOLDER = disk.at('LUT/DCTL');
    hooks.fetched = (name) => disk.put(`downloads/${name}`, `${name} 2.0`);
    start(installed('1.0', ['A.dctl', 'Z.dctl']));
    disk.put('LUT/DCTL/B.dctl', 'mine');
    await expect(useInstallStore.getState().installCatalogPlugin(languageFilePlugin('2.0'))).resolves.toBe(false);
    await useInstallStore.getState().uninstallPlugin('film');
    expect(pluginFiles()).toEqual({ 'B.dctl': 'mine' });
    expect(disk.trashed.map((p) => p.slice(FOLDER.length + 1))).toEqual(['A.dctl', 'Z.dctl']);
  });

  it('an update writes its new record before it deletes the files the new version drops', async () => {
    // Killed in between, the record then names only files that are there.
    start(installed('1.0', ['A.dctl', 'B.dctl']));
    const events = native.calls;
    useInstallStore.setState({
      adapter: {
        read: async () => null,
        exists: async () => true,
        write: async (m) => {
          const rec = (m as InstallManifest).installations.find((r) => r.pluginId === 'film');
          events.push(`record ${rec?.version}`);
        },
      },
    });
    await expect(useInstallStore.getState().installCatalogPlugin(plugin('2.0'))).resolves.toBe(true);
    const deleted = events.indexOf('delete_file B.dctl');
    expect(deleted).toBeGreaterThan(-1);
    expect(events.slice(0, deleted)).toContain('record 2.0');
  });

  // A whole download is never resumed: kept, it would only fill the disk.
  it.each([
    ['installed', []],
    ['failed', [COPY_CUT_SHORT]],
  ])('deletes the downloaded package once the install %s', async (_name, failing) => {
    native.failing = failing;
    start();
    await useInstallStore.getState().installCatalogPlugin(plugin('1.0'));
    expect(native.calls).toContain('delete_file film-1.0.zip');
  });
});

describe('installs running side by side', () => {
  it('a failed install keeps the record of another that finished while it ran', async () => {
    native.packages.set('/dl/grain-1.0.zip', { 'G.dctl': 'G.dctl 1.0' });
    start();
    hooks.during = async (fileName) => {
      if (fileName !== 'film-1.0.zip') return;
      await expect(useInstallStore.getState().installCatalogPlugin({ ...plugin('1.0'), id: 'grain', name: 'Grain', latestPackageFileName: 'grain-1.0.zip' })).resolves.toBe(true);
      native.failing = [COPY_CUT_SHORT];
    };
    await expect(useInstallStore.getState().installCatalogPlugin(plugin('1.0'))).resolves.toBe(false);
    for (const doc of [useInstallStore.getState().manifest, writes[writes.length - 1]]) {
      expect(doc.installations.map((r) => [r.pluginId, r.status])).toEqual([['grain', 'installed']]);
      expect(doc.activity.map((a) => `${a.pluginId} ${a.type}`).slice(0, 2)).toEqual(['film install_failed', 'grain install_succeeded']);
    }
  });

  it.each([
    ['a fresh install', undefined, '1.0', ['A.dctl', 'B.dctl']],
    ['an update', () => installed('1.0', ['A.dctl', 'B.dctl']), '2.0', ['A.dctl', 'C.dctl']],
  ])('%s is in the journal on disk before its first file changes', async (_name, before, version, names) => {
    start(before?.());
    let atCopy: InstallManifest | undefined;
    const answer = bridge.respond;
    bridge.respond = (m) => {
      if (m.cmd === 'copy_package_files') atCopy ??= writes[writes.length - 1];
      return answer(m);
    };
    await expect(useInstallStore.getState().installCatalogPlugin(plugin(version))).resolves.toBe(true);
    expect(atCopy?.pendingOperations).toEqual([
      expect.objectContaining({
        kind: before ? 'update' : 'install',
        pluginId: 'film',
        paths: [...names, 'kivo-installation.json'].map((n) => `${FOLDER}/${n}`),
        ...(before ? { backupId: 'backup-1' } : {}),
      }),
    ]);
    expect(useInstallStore.getState().manifest.pendingOperations).toBeUndefined();
  });

  it('an install that cannot be recorded before it starts changes nothing and says only why', async () => {
    start(installed('1.0', ['A.dctl', 'B.dctl']));
    useInstallStore.setState({
      adapter: { read: async () => null, exists: async () => true, write: async () => Promise.reject(new Error('No space left on device')) },
    });
    await expect(useInstallStore.getState().installCatalogPlugin(plugin('2.0'))).resolves.toBe(false);
    expect(pluginFiles()).toEqual({ 'A.dctl': 'A.dctl 1.0', 'B.dctl': 'B.dctl 1.0' });
    expect(useInstallStore.getState().getCatalogInstallStatus('film').error).toBe(
      'The install could not be recorded before it starts: No space left on device',
    );
    expect(native.backups.size).toBe(0);
  });
});
