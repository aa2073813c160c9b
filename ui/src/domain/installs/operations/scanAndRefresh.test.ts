import { beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, type BridgeMessage } from '@/shared/bridge/fakeBridge';
import { useInstallStore } from '../installStore';
import { withScanResult } from './scan';
import { createDefaultManifest, withInstallRoot } from '../manifestDocument';
import { withPending } from '../pendingOperations';
import { withInstalledFolders } from './scan';
import type { InstallationRecord, InstallManifest } from '../manifestModel';

const bridge = installFakeBridge();

// A folder tree: folder path -> entries; a folder mapped to null cannot be read.
type Tree = Record<string, ({ name: string; dir?: boolean; link?: boolean })[] | null>;
function serveTree(tree: Tree, existing: Set<string> = new Set()) {
  bridge.respond = (m: BridgeMessage) => {
    if (m.cmd === 'read_directory') {
      const entries = tree[String(m.args.path)];
      if (!entries) throw 'Failed to read directory: Permission denied';
      return entries.map((e) => ({ name: e.name, path: `${m.args.path}/${e.name}`, is_dir: !!e.dir, is_symlink: !!e.link, size: 1 }));
    }
    if (m.cmd === 'path_exists') return existing.has(String(m.args.path));
    return null;
  };
}

function load(doc: InstallManifest) {
  useInstallStore.setState({
    manifest: doc, manifestLoaded: true, manifestError: null, isScanning: false, managedRoot: '/r/kivotek',
    adapter: { read: async () => null, write: async () => undefined, exists: async () => true },
  });
}

const rooted = () => {
  let doc = createDefaultManifest();
  doc = withInstallRoot(doc, 'dctl', '/r/LUT');
  doc = withInstallRoot(doc, 'lut', '/r/LUT');
  doc = withInstallRoot(doc, 'powergrade', '/r/LUT/Grades');
  return doc;
};

beforeEach(() => {
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});

describe('createDirUnder', () => {
  it.each([
    ['/r/LUT', 'Film', ['/r/LUT/Film']],
    // A folder beside the root whose name starts with the root's is not in it.
    ['/r', 'LUT2', []],
  ])('under %s, %s is listed among the LUT folder\'s folders as %j', async (parent, name, listed) => {
    serveTree({});
    bridge.respond = (m: BridgeMessage) => (m.cmd === 'folder_exists' ? false : m.cmd === 'read_directory' ? [] : null);
    load(rooted());
    useInstallStore.setState({ scannedDirs: { dctl: [], lut: [], powergrade: [], scripts: [] } });
    await useInstallStore.getState().createDirUnder(parent, name);
    // The DCTL root is the LUT folder too, and comes first.
    expect(useInstallStore.getState().scannedDirs.dctl).toEqual(listed);
  });
});

describe('scanInstallRoots', () => {
  it('skips the plugin folders records name, links, unreadable folders, trash folders and other roots inside; lists plugin folders no record names', async () => {
    serveTree({
      '/r/LUT': [
        { name: '.Trash-1000', dir: true }, { name: '.Trash', dir: true }, { name: 'kivotek_A', dir: true }, { name: 'kivotek_Lost', dir: true }, { name: 'kivotek_Gone', dir: true }, { name: 'kivotek_Busy', dir: true },
        { name: 'Film', dir: true }, { name: 'Locked', dir: true }, { name: 'Grades', dir: true }, { name: 'l.cube', link: true },
      ],
      '/r/LUT/.Trash-1000': [{ name: 'files', dir: true }],
      '/r/LUT/.Trash-1000/files': [{ name: 'uninstalled.cube' }],
      '/r/LUT/.Trash': [{ name: 'old.dctl' }],
      '/r/LUT/kivotek_A': [{ name: 'x.dctl' }],
      '/r/LUT/kivotek_Lost': [{ name: 'lost.dctl' }, { name: 'kivo-installation.json' }],
      '/r/LUT/kivotek_Gone': [{ name: 'back.cube' }],
      '/r/LUT/kivotek_Busy': [{ name: 'copying.dctl' }],
      '/r/LUT/Film': [{ name: 'y.dctl' }, { name: 'z.cube' }, { name: 'n.txt' }],
      '/r/LUT/Locked': null,
      '/r/LUT/Grades': [{ name: 's.drx' }],
      '/r/kivotek': [{ name: 'disabled', dir: true }],
      '/r/kivotek/disabled': [{ name: 'p.cube' }, { name: 'kivotek_B', dir: true }, { name: 'kivotek_Off', dir: true }],
      '/r/kivotek/disabled/kivotek_B': [{ name: 'b.dctl' }],
      '/r/kivotek/disabled/kivotek_Off': [{ name: 'off.dctl' }],
    });
    // A is installed; Gone's record was removed; Busy's install is under way; Off is disabled.
    const off = { ...managed('off', '/r/LUT/kivotek_Off'), status: 'disabled' as const, installFolder: '/r/kivotek/disabled/kivotek_Off' };
    const doc = { ...rooted(), installations: [managed('a', '/r/LUT/kivotek_A'), { ...managed('gone', '/r/LUT/kivotek_Gone'), status: 'removed' as const }, off] };
    load(withPending(doc, { id: 'op', kind: 'install', pluginId: 'busy', paths: ['/r/LUT/kivotek_Busy/copying.dctl'], preexisting: [] }));
    const result = await useInstallStore.getState().scanInstallRoots();
    const found = useInstallStore.getState().manifest.installations.filter((r) => r.installStrategy === 'discovered').map((r) => [r.pluginId, r.pluginType, r.status]);
    expect(found).toEqual([
      ['discovered:/r/LUT/kivotek_Lost/lost.dctl', 'dctl', 'installed'],
      ['discovered:/r/LUT/Film/y.dctl', 'dctl', 'installed'],
      ['discovered:/r/LUT/kivotek_Gone/back.cube', 'lut', 'installed'],
      ['discovered:/r/LUT/Film/z.cube', 'lut', 'installed'],
      ['discovered:/r/LUT/Grades/s.drx', 'powergrade', 'installed'],
      ['discovered:kivotek:disabled:p', 'lut', 'disabled'],
      ['discovered:/r/kivotek/disabled/kivotek_B/b.dctl', 'dctl', 'disabled'],
    ]);
    expect(result).toEqual({ discovered: 7, message: 'Discovered 7 new file(s) in install roots.' });
    expect(useInstallStore.getState().scannedDirs).toEqual({
      dctl: ['/r/LUT/kivotek_Lost', '/r/LUT/Film'],
      lut: ['/r/LUT/kivotek_Gone', '/r/LUT/Film'],
      powergrade: ['/r/LUT/Grades'],
      scripts: [],
    });
    expect(useInstallStore.getState().isScanning).toBe(false);
  });

  it('drops earlier discoveries when nothing is found any more', async () => {
    serveTree({ '/r/LUT': [], '/r/LUT/Grades': [], '/r/kivotek': null });
    const doc = rooted();
    load({ ...doc, installations: [discovered('/r/LUT/gone.cube')] });
    expect(await useInstallStore.getState().scanInstallRoots()).toEqual({ discovered: 0, message: 'No new files found in install roots.' });
    expect(useInstallStore.getState().manifest.installations).toEqual([]);
  });

  it('leaves out what it saw in a plugin folder an install took while it ran', () => {
    const taken = withPending(rooted(), { id: 'op', kind: 'install', pluginId: 'new', paths: ['/r/LUT/kivotek_New/n.dctl'], preexisting: [] });
    const doc = withScanResult(taken, [discovered('/r/LUT/kivotek_New/n.dctl'), discovered('/r/LUT/Film/y.cube')]);
    expect(doc.installations.map((r) => r.pluginId)).toEqual(['discovered:/r/LUT/Film/y.cube']);
  });

  it.each([
    [{ isScanning: true }, 'A scan is already in progress.'],
    [{ manifest: createDefaultManifest() }, 'DaVinci Resolve is not enabled. Configure install roots in Settings first.'],
  ])('refuses %#', async (state, message) => {
    load(rooted());
    useInstallStore.setState(state);
    expect(await useInstallStore.getState().scanInstallRoots()).toEqual({ discovered: 0, message });
  });
});

describe('withInstalledFolders', () => {
  it('adds the folders a scan of the disk would list for the installed plugins, no more', async () => {
    // On disk: two language-file plugins straight in the roots (one below a
    // subfolder), one plugin in its own folder. Off is disabled (its files are
    // in the disabled folder), Gone was removed (its file went to the Trash).
    serveTree({
      '/r/LUT': [{ name: 'DCTL', dir: true }, { name: 'kivotek_A', dir: true }, { name: 'Grades', dir: true }],
      '/r/LUT/DCTL': [{ name: 'Grain', dir: true }],
      '/r/LUT/DCTL/Grain': [{ name: 'grain_cn.dctl' }],
      '/r/LUT/kivotek_A': [{ name: 'a.dctl' }],
      '/r/LUT/Grades': [{ name: 'night.drx' }],
      '/r/kivotek': null,
    });
    const files = (id: string, status: InstallationRecord['status'], ...installedFiles: string[]): InstallationRecord => ({
      ...managed(id, '/r/LUT/DCTL'), status, installedFiles,
    });
    const records = [
      files('grain', 'installed', '/r/LUT/DCTL/Grain/grain_cn.dctl'),
      files('night', 'installed', '/r/LUT/Grades/night.drx'),
      managed('A', '/r/LUT/kivotek_A'),
      files('off', 'disabled', '/r/LUT/Off/off.dctl'),
      files('gone', 'removed', '/r/LUT/Gone/gone.cube'),
    ];
    const doc = { ...rooted(), installations: records };
    load(doc);
    await useInstallStore.getState().scanInstallRoots();
    const scanned = useInstallStore.getState().scannedDirs;
    const none = { dctl: [], lut: [], powergrade: [], scripts: [] };
    const roots = doc.hostApps.davinciResolve.installRoots;
    expect(withInstalledFolders(none, records, roots)).toEqual(scanned);
    expect(scanned).toEqual({ dctl: ['/r/LUT/DCTL/Grain', '/r/LUT/DCTL'], lut: [], powergrade: ['/r/LUT/Grades'], scripts: [] });

    // The last scan's folders stay, each folder once; nothing installed since: the same lists.
    const last = { ...none, dctl: ['/r/LUT/Film', '/r/LUT/DCTL'] };
    expect(withInstalledFolders(last, records, roots).dctl).toEqual(['/r/LUT/Film', '/r/LUT/DCTL', '/r/LUT/DCTL/Grain']);
    expect(withInstalledFolders(last, records.slice(2), roots)).toBe(last);
  });
});

describe('refreshFromInstallRoots', () => {
  it('unregisters a plugin with a missing file and registers it again when the file is back', async () => {
    const record: InstallationRecord = {
      pluginId: 'a', pluginName: 'A', pluginType: 'DCTL', version: '1', hostApp: 'davinci-resolve', installedAt: 't', installRoot: '/r/LUT',
      installFolder: '/r/k', kivoManagedFolder: '/r/k', installedFiles: ['/r/k/1.dctl', '/r/k/2.dctl'], status: 'installed', installStrategy: 'copy-files',
    };
    load({ ...rooted(), installations: [record] });
    serveTree({}, new Set(['/r/k/1.dctl']));
    expect(await useInstallStore.getState().refreshFromInstallRoots()).toEqual({ removed: 1, message: 'Removed 1 plugin(s) missing from disk.' });
    expect(useInstallStore.getState().manifest.installations[0].status).toBe('removed');
    expect(useInstallStore.getState().manifest.activity[0].message).toBe('Plugin "A" has missing registered files. Unregistered from KIVO Manager.');

    serveTree({}, new Set(['/r/k/1.dctl', '/r/k/2.dctl']));
    expect(await useInstallStore.getState().refreshFromInstallRoots()).toEqual({ removed: 0, message: 'Restored 1 plugin(s) found on disk.' });
    const back = useInstallStore.getState().manifest.installations[0];
    expect(back.status).toBe('installed');
    expect(back.removedAt).toBeUndefined();
    expect(await useInstallStore.getState().refreshFromInstallRoots()).toEqual({ removed: 0, message: 'All installed plugins are verified on disk.' });
  });
});

describe('refreshFromInstallRoots while an operation changes a record', () => {
  // The first file check finds the old file gone: the update that replaced it has written its record meanwhile.
  const updated = { ...managed('a', '/r/LUT/kivotek_A'), version: '2', installedFiles: ['/r/LUT/kivotek_A/new.dctl'] };
  it.each([
    ['an update lands during the check', rooted(), (doc: InstallManifest) => ({ ...doc, installations: [updated] })],
    ['the record is under way', withPending(rooted(), { id: 'op', kind: 'update', pluginId: 'a', paths: [], preexisting: [] }), (doc: InstallManifest) => doc],
  ])('leaves the record alone when %s', async (_, base, meanwhile) => {
    load({ ...base, installations: [managed('a', '/r/LUT/kivotek_A')] });
    bridge.respond = (m: BridgeMessage) => {
      if (m.cmd !== 'path_exists') return null;
      useInstallStore.setState({ manifest: meanwhile(useInstallStore.getState().manifest) });
      return false;
    };
    expect(await useInstallStore.getState().refreshFromInstallRoots()).toEqual({ removed: 0, message: 'All installed plugins are verified on disk.' });
    const record = useInstallStore.getState().manifest.installations[0];
    expect(record.status).toBe('installed');
    expect(useInstallStore.getState().manifest.activity).toEqual([]);
  });
});

function managed(pluginId: string, folder: string): InstallationRecord {
  return {
    pluginId, pluginName: pluginId, pluginType: 'DCTL', version: '1', hostApp: 'davinci-resolve', installedAt: 't', installRoot: '/r/LUT',
    installFolder: folder, kivoManagedFolder: folder, installedFiles: [`${folder}/${pluginId}.dctl`], status: 'installed', installStrategy: 'copy-files',
  };
}

function discovered(path: string): InstallationRecord {
  return {
    pluginId: `discovered:${path}`, pluginName: 'gone', pluginType: 'lut', version: '1.0.0', hostApp: 'davinci-resolve', installedAt: 't',
    installRoot: '/r/LUT', installFolder: path, kivoManagedFolder: '/r/LUT', installedFiles: [path], status: 'installed',
    installStrategy: 'discovered', sourcePackage: 'discovered',
  };
}
