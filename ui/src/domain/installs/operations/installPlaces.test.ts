import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '@/shared/bridge/fakeBridge';
import { useInstallStore } from '../installStore';
import { createDefaultManifest, withInstallRoot } from '../manifestDocument';
import type { InstallationRecord } from '../manifestModel';
import { disk, type Disk } from '../testing/diskCommands';

const bridge = installFakeBridge();
let d: Disk;

const record = (fields: Partial<InstallationRecord>): InstallationRecord => ({
  pluginId: 'p', pluginName: 'P', pluginType: 'DCTL', version: '1', hostApp: 'davinci-resolve', installedAt: 't',
  installRoot: d.at('LUT'), installFolder: '', kivoManagedFolder: '', installedFiles: [],
  status: 'installed', installStrategy: 'copy-files', ...fields,
});

/** A document with the LUT and PowerGrade roots in the temp tree, holding the records. */
function load(...installations: InstallationRecord[]) {
  let doc = createDefaultManifest();
  doc = withInstallRoot(doc, 'dctl', d.at('LUT'));
  doc = withInstallRoot(doc, 'lut', d.at('LUT'));
  doc = withInstallRoot(doc, 'powergrade', d.at('PowerGrades'));
  useInstallStore.setState({
    manifest: { ...doc, installations },
    manifestLoaded: true,
    manifestError: null,
    managedRoot: d.at('kivotek'),
    adapter: { read: async () => null, write: async () => undefined, exists: async () => true },
  });
}
const current = (id = 'p') => useInstallStore.getState().manifest.installations.find((r) => r.pluginId === id)!;

beforeEach(() => {
  d = disk();
  bridge.respond = (m) => d.answer(m) ?? null;
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => d.remove());

describe('the install roots decide what may be touched, never a record', () => {
  // Each record points at the user's own files; nothing may move.
  it.each<[string, (home: string) => Partial<InstallationRecord>]>([
    ['install folders naming a home folder', (home) => ({ kivoManagedFolder: home, installFolders: [{ type: 'dctl', path: home }], installedFiles: [`${home}/doc.txt`] })],
    ['a legacy managed folder that is the home folder', (home) => ({ kivoManagedFolder: home, installedFiles: [`${home}/doc.txt`] })],
    ['a path that climbs out of a root', (home) => ({ kivoManagedFolder: d.at('LUT/DCTL/kivotek_P'), installedFiles: [`${d.at('LUT/DCTL/kivotek_P')}/../../../home/doc.txt`], installFolders: [{ type: 'dctl', path: home }] })],
    ['a discovered file outside the roots', (home) => ({ installStrategy: 'discovered', installFolder: `${home}/doc.txt`, installedFiles: [`${home}/doc.txt`] })],
  ])('uninstall refuses %s and moves nothing', async (_name, fields) => {
    d.put('home/doc.txt', 'mine');
    load(record(fields(d.at('home'))));
    await expect(useInstallStore.getState().uninstallPlugin('p')).rejects.toThrow('is outside the install roots');
    expect(d.read('home/doc.txt')).toBe('mine');
    expect(d.trashed).toEqual([]);
    expect(current().status).toBe('installed');
  });

  it('disable and enable refuse a folder or an origin outside the roots', async () => {
    d.put('home/doc.txt');
    load(record({ installFolder: d.at('home'), installFolders: [{ type: 'dctl', path: d.at('home') }] }));
    await expect(useInstallStore.getState().togglePluginEnabled('p')).rejects.toThrow(`Cannot disable P: ${d.at('home')} is outside the install roots`);
    d.put('kivotek/disabled/x/a.dctl');
    load(record({ status: 'disabled', installFolder: d.at('kivotek/disabled/x'), originalInstallFolder: d.at('home/x') }));
    await expect(useInstallStore.getState().togglePluginEnabled('p')).rejects.toThrow(`Cannot enable P: ${d.at('home/x')} is outside the install roots`);
    expect(d.exists('home/doc.txt') && d.exists('kivotek/disabled/x/a.dctl')).toBe(true);
  });

  it('an uninstall inside the roots trashes the files and keeps the kind folders', async () => {
    const folder = d.at('LUT/DCTL/kivotek_P');
    d.put('LUT/DCTL/kivotek_P/a.dctl');
    d.put('LUT/DCTL/kivotek_P/kivo-installation.json');
    load(record({ kivoManagedFolder: folder, installFolder: folder, installFolders: [{ type: 'dctl', path: folder }, { type: 'dctl', path: d.at('LUT/DCTL') }], installedFiles: [`${folder}/a.dctl`] }));
    await useInstallStore.getState().uninstallPlugin('p');
    expect(d.trashed).toEqual([`${folder}/a.dctl`, `${folder}/kivo-installation.json`]);
    expect([d.exists('LUT/DCTL/kivotek_P'), d.exists('LUT/DCTL')]).toEqual([false, true]);
  });
});

describe('a plugin installed into a kind folder', () => {
  // Language files lie in the shared DCTL and PowerGrade folders beside
  // other plugins' files and the user's own.
  const files = () => [d.at('LUT/DCTL/A.dctl'), d.at('LUT/DCTL/sub/A_cn.dctl'), d.at('PowerGrades/A.drx')];
  const langRecord = () =>
    record({
      installFolder: d.at('LUT/DCTL'),
      kivoManagedFolder: d.at('LUT/DCTL'),
      installFolders: [{ type: 'dctl', path: d.at('LUT/DCTL') }, { type: 'powergrade', path: d.at('PowerGrades') }],
      installedFiles: files(),
    });

  it('moves only its own files on disable and back on enable', async () => {
    for (const f of ['LUT/DCTL/A.dctl', 'LUT/DCTL/sub/A_cn.dctl', 'PowerGrades/A.drx', 'LUT/DCTL/Other.dctl', 'LUT/DCTL/mine.txt', 'PowerGrades/user.drx']) d.put(f);
    load(langRecord());
    await useInstallStore.getState().togglePluginEnabled('p');
    expect(current()).toMatchObject({
      status: 'disabled',
      installFolders: [{ type: 'dctl', path: `${d.at('kivotek')}/disabled/DCTL` }, { type: 'powergrade', path: `${d.at('kivotek')}/disabled/PowerGrades` }],
      originalInstallFolders: [d.at('LUT/DCTL'), d.at('PowerGrades')],
      installedFiles: files(),
    });
    expect(['kivotek/disabled/DCTL/A.dctl', 'kivotek/disabled/DCTL/sub/A_cn.dctl', 'kivotek/disabled/PowerGrades/A.drx'].map(d.exists)).toEqual([true, true, true]);
    expect(['LUT/DCTL/Other.dctl', 'LUT/DCTL/mine.txt', 'PowerGrades/user.drx'].map(d.exists)).toEqual([true, true, true]);
    expect(files().some((f) => d.exists(f.slice(d.root.length + 1)))).toBe(false);

    await useInstallStore.getState().togglePluginEnabled('p');
    expect(current()).toMatchObject({ status: 'installed', installFolders: [{ path: d.at('LUT/DCTL') }, { path: d.at('PowerGrades') }] });
    expect(files().map((f) => d.exists(f.slice(d.root.length + 1)))).toEqual([true, true, true]);
    expect(d.exists('LUT/DCTL/Other.dctl')).toBe(true);
  });

  it('enables again after a restart made the kind folder anew', async () => {
    for (const f of ['LUT/DCTL/A.dctl', 'LUT/DCTL/sub/A_cn.dctl', 'PowerGrades/A.drx']) d.put(f);
    load(langRecord());
    await useInstallStore.getState().togglePluginEnabled('p');
    d.put('LUT/DCTL/Started.dctl'); // the start-up made the folder and someone used it
    await useInstallStore.getState().togglePluginEnabled('p');
    expect(current().status).toBe('installed');
    expect(d.exists('LUT/DCTL/A.dctl') && d.exists('LUT/DCTL/Started.dctl')).toBe(true);
  });

  it.each([
    ['names this plugin', 'p', false],
    ['names another plugin', 'q', true],
  ])('an uninstall takes the shared marker only when it %s', async (_name, owner, kept) => {
    for (const f of ['LUT/DCTL/A.dctl', 'LUT/DCTL/sub/A_cn.dctl', 'PowerGrades/A.drx']) d.put(f);
    d.put('LUT/DCTL/kivo-installation.json', JSON.stringify({ plugin_id: owner }));
    load(langRecord());
    await useInstallStore.getState().uninstallPlugin('p');
    expect(current().status).toBe('removed');
    expect(d.exists('LUT/DCTL/kivo-installation.json')).toBe(kept);
    expect(files().some((f) => d.exists(f.slice(d.root.length + 1)))).toBe(false);
  });

  it('is never moved as a folder, also when a record names the disabled folder itself', async () => {
    d.put('kivotek/disabled/q.dctl');
    load(record({ status: 'disabled', installFolder: `${d.at('kivotek')}/disabled`, originalInstallFolder: d.at('LUT/DCTL/kivotek_P') }));
    await expect(useInstallStore.getState().togglePluginEnabled('p')).rejects.toThrow(`Cannot enable P: ${d.at('kivotek')}/disabled is shared by other plugins`);
    expect(d.exists('kivotek/disabled/q.dctl')).toBe(true);
  });
});
