import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '@/shared/bridge/fakeBridge';
import { useInstallStore } from '../installStore';
import { createDefaultManifest, withInstallRoot } from '../manifestDocument';
import type { InstallationRecord } from '../manifestModel';
import { disk, type Disk } from '../testing/diskCommands';

const bridge = installFakeBridge();
let d: Disk;

/** A plugin with one file in the LUT root of the temp tree. */
function load() {
  d.put('LUT/DCTL/kivotek_P/p.dctl');
  const doc = withInstallRoot(createDefaultManifest(), 'lut', d.at('LUT'));
  const folder = d.at('LUT/DCTL/kivotek_P');
  const record: InstallationRecord = {
    pluginId: 'p', pluginName: 'P', pluginType: 'DCTL', version: '1', hostApp: 'davinci-resolve', installedAt: 't',
    installRoot: d.at('LUT'), installFolder: folder, installFolders: [{ type: 'dctl', path: folder }], kivoManagedFolder: folder,
    installedFiles: [`${folder}/p.dctl`], status: 'installed', installStrategy: 'copy-files',
  };
  useInstallStore.setState({
    manifest: { ...doc, installations: [record] },
    manifestLoaded: true,
    manifestError: null,
    managedRoot: d.at('kivotek'),
    adapter: { read: async () => null, write: async () => undefined, exists: async () => true },
  });
}
const current = () => useInstallStore.getState().manifest.installations[0]!;
const succeeded = () => useInstallStore.getState().manifest.activity.find((a) => a.type === 'uninstall_succeeded')?.message;

beforeEach(() => {
  d = disk();
  // The plugin's drive has no trash that can take its files.
  bridge.respond = (m) => {
    if (m.cmd === 'move_to_trash') {
      throw `Cannot move ${String(m.args.path)} to the trash: no trash on its drive can take it (cannot make /mnt/x/.Trash-0: Read-only file system)`;
    }
    return d.answer(m) ?? null;
  };
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => d.remove());

describe('uninstall where no trash can take the files', () => {
  it('deletes them for good once the user agrees, and says so', async () => {
    load();
    const ask = vi.fn(async () => true);
    await useInstallStore.getState().uninstallPlugin('p', { confirmDeleteForGood: ask });
    expect(ask).toHaveBeenCalledOnce();
    expect(ask).toHaveBeenCalledWith('P');
    expect(d.exists('LUT/DCTL/kivotek_P/p.dctl')).toBe(false);
    expect(current().status).toBe('removed');
    expect(succeeded()).toBe('Deleted P for good (no trash on its drive)');
  });

  it.each([
    ['the user declines', { confirmDeleteForGood: async () => false }],
    ['nobody can be asked', {}],
  ])('keeps every file and reports the drive when %s', async (_name, options) => {
    load();
    await expect(useInstallStore.getState().uninstallPlugin('p', options)).rejects.toThrow(
      /Move to trash failed: Cannot move .*p\.dctl to the trash: no trash on its drive can take it/,
    );
    expect(d.exists('LUT/DCTL/kivotek_P/p.dctl')).toBe(true);
    expect(current().status).toBe('installed');
  });
});
