import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '@/shared/bridge/fakeBridge';
import { applyLang, getLang, t } from '@/shared/i18n';
import { useToastStore } from '@/shared/ui';
import { useInstallStore } from '../installStore';
import { createDefaultManifest, upsertInstallation, withInstallRoot } from '../manifestDocument';
import type { InstallationRecord, InstallManifest } from '../manifestModel';
import { disk as testDisk, type Disk } from '../testing/diskCommands';

const bridge = installFakeBridge();
let disk: Disk;

// Two plugins on disk, each in its folder with its marker; the backup the
// manifest was restored from was written before the second was installed.
function installedOnDisk(folder: string, name: string, version: string): InstallationRecord {
  disk.put(`LUT/DCTL/${folder}/${folder}.dctl`, `// ${name}`);
  disk.put(`LUT/DCTL/${folder}/kivo-installation.json`, JSON.stringify({ plugin_id: folder, plugin_name: name, version }));
  const path = disk.at(`LUT/DCTL/${folder}`);
  return {
    pluginId: folder, pluginName: name, pluginType: 'DCTL', version, hostApp: 'davinci-resolve', installedAt: 't', installRoot: disk.at('LUT'),
    installFolder: path, installFolders: [{ type: 'dctl', path }], kivoManagedFolder: path, installedFiles: [`${path}/${folder}.dctl`],
    status: 'installed', installStrategy: 'copy-files', sourcePackage: 'catalog',
  };
}

let backup: InstallManifest;
let lost = '';

async function loadFromBackup(recovered: boolean) {
  let text = JSON.stringify(backup);
  useInstallStore.setState({
    manifestLoaded: false,
    manifestError: null,
    adapter: {
      readNative: async () => ({ manifest: JSON.parse(text) as Record<string, unknown>, recovered }),
      read: async () => JSON.parse(text) as Record<string, unknown>,
      write: async (doc) => void (text = JSON.stringify(doc)),
      exists: async () => true,
    },
  });
  await useInstallStore.getState().loadManifest();
}

const lang = getLang();
beforeEach(() => {
  disk = testDisk();
  const roots = { dctl: disk.at('LUT'), lut: disk.at('LUT'), powergrade: disk.at('PowerGrades'), scripts: disk.at('Scripts') };
  bridge.respond = (m) => (m.cmd === 'resolve_roots' ? roots : disk.answer(m) ?? null);
  const kept = installedOnDisk('kivotek_Kept', 'Kept', '1.0');
  installedOnDisk('kivotek_Later', 'Later Plugin', '2.0');
  lost = disk.at('LUT/DCTL/kivotek_Later');
  backup = upsertInstallation(withInstallRoot(withInstallRoot(createDefaultManifest(), 'dctl', disk.at('LUT')), 'lut', disk.at('LUT')), kept);
  useToastStore.getState().dismissAll();
  vi.spyOn(console, 'log').mockImplementation(() => {});
});
afterEach(() => {
  disk.remove();
  applyLang(lang);
});

describe('a manifest restored from a backup that lacks a plugin installed since', () => {
  it.each(['en', 'zh'] as const)('names the plugin folder it does not list, in the activity and a notice in %s', async (language) => {
    applyLang(language);
    await loadFromBackup(true);

    // Newest first.
    const activity = useInstallStore.getState().manifest.activity.filter((a) => a.type === 'manifest_recovered').map((a) => a.message);
    expect(activity).toEqual([
      `The restored manifest does not list these plugin folders on disk: Later Plugin 2.0 (${lost})`,
      'Manifest file was damaged and restored from the backup',
    ]);
    expect(useToastStore.getState().toasts).toMatchObject([
      { type: 'warning', duration: 0, title: t('restore.title'), message: t('restore.unaccounted', { list: `Later Plugin (${lost})` }) },
    ]);
  });

  it('says nothing when the manifest was read as it was written', async () => {
    await loadFromBackup(false);
    expect(useInstallStore.getState().manifest.activity.some((a) => a.type === 'manifest_recovered')).toBe(false);
    expect(useToastStore.getState().toasts).toEqual([]);
  });

  it('lets the scan list the files of the folder no record names, and only those', async () => {
    await loadFromBackup(true);
    await useInstallStore.getState().scanInstallRoots();
    const found = useInstallStore.getState().manifest.installations.filter((r) => r.installStrategy === 'discovered');
    expect(found.map((r) => r.installFolder)).toEqual([`${lost}/kivotek_Later.dctl`]);
  });
});
