import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '@/shared/bridge/fakeBridge';
import { createInstallStore } from './installStore';
import { reloadUnlessHeld } from './installSync';
import { createDefaultManifest, upsertInstallation, withInstallRoot } from './manifestDocument';
import { INSTALL_KINDS, type InstallationRecord, type InstallManifest } from './manifestModel';
import { disk as testDisk, type Disk } from './testing/diskCommands';
import { manifestFile, type ManifestFile } from './testing/manifestFile';

// Two windows of one program: each its own store, one manifest file between them.
const bridge = installFakeBridge();
let disk: Disk;
let file: ManifestFile;

const record = (id: string): InstallationRecord => {
  const folder = disk.at(`LUT/DCTL/kivotek_${id}`);
  return {
    pluginId: id,
    pluginName: id,
    pluginType: 'DCTL',
    version: '1.0',
    hostApp: 'davinci-resolve',
    installedAt: '2026-01-01T00:00:00.000Z',
    installRoot: disk.at('LUT'),
    installFolder: folder,
    installFolders: [{ type: 'dctl', path: folder }],
    kivoManagedFolder: folder,
    installedFiles: [`${folder}/${id}.dctl`],
    status: 'installed',
    installStrategy: 'copy-files',
    sourcePackage: 'catalog',
  };
};

beforeEach(() => {
  disk = testDisk();
  const roots = { dctl: disk.at('LUT'), lut: disk.at('LUT'), powergrade: disk.at('PowerGrades'), scripts: disk.at('Scripts') };
  let doc = createDefaultManifest();
  for (const kind of INSTALL_KINDS) doc = withInstallRoot(doc, kind, roots[kind]);
  for (const id of ['film', 'grain']) {
    doc = upsertInstallation(doc, record(id));
    disk.put(`LUT/DCTL/kivotek_${id}/${id}.dctl`, id);
    disk.put(`LUT/DCTL/kivotek_${id}/kivo-installation.json`, id);
  }
  file = manifestFile(doc);
  bridge.respond = (m) => (m.cmd === 'resolve_roots' ? roots : (file.answer(m) ?? disk.answer(m) ?? null));
  vi.spyOn(console, 'log').mockImplementation(() => {});
});
afterEach(() => disk.remove());

async function openWindow() {
  const store = createInstallStore();
  await store.getState().loadManifest();
  expect(store.getState().manifestError).toBeNull();
  return store;
}

const statuses = (doc: InstallManifest) => doc.installations.map((r) => `${r.pluginId} ${r.status}`);

describe('two windows', () => {
  it('keep both changes when each removes a plugin at the same time, and announce only what is on disk', async () => {
    const main = await openWindow();
    const popout = await openWindow();
    // The other window may write right after: the document announced must
    // have been on disk, not still be.
    const announced: boolean[] = [];
    for (const w of [main, popout]) {
      w.subscribe((s, before) => {
        if (s.manifest !== before.manifest) announced.push(file.history.includes(JSON.stringify(s.manifest)));
      });
    }

    await Promise.all([main.getState().uninstallPlugin('film'), popout.getState().uninstallPlugin('grain')]);

    const onDisk = JSON.parse(file.text()!) as InstallManifest;
    expect(statuses(onDisk)).toEqual(['film removed', 'grain removed']);
    expect(onDisk.activity.filter((a) => a.type === 'uninstall_succeeded').map((a) => a.pluginId).sort()).toEqual(['film', 'grain']);
    expect(disk.exists('LUT/DCTL/kivotek_film/film.dctl') || disk.exists('LUT/DCTL/kivotek_grain/grain.dctl')).toBe(false);
    // The window whose write came second read the other's first: it holds both.
    expect([main, popout].some((w) => JSON.stringify(w.getState().manifest) === file.text())).toBe(true);
    expect(announced.length).toBeGreaterThan(0);
    expect(announced.every(Boolean)).toBe(true);
  });

  it('read the file back on an announcement only where they hold an older revision', async () => {
    const main = await openWindow();
    const popout = await openWindow();
    await main.getState().uninstallPlugin('film');
    const announcement = { revision: main.getState().manifestRevision };
    const held = main.getState().manifest;
    const reads: string[] = [];
    const answer = bridge.respond;
    bridge.respond = (m) => {
      if (m.cmd === 'read_manifest') reads.push(m.cmd);
      return answer(m);
    };

    await reloadUnlessHeld(main, announcement);
    expect(reads).toEqual([]);
    await reloadUnlessHeld(popout, announcement);
    expect(reads).toEqual(['read_manifest']);
    expect(statuses(popout.getState().manifest)).toEqual(['film removed', 'grain installed']);
    // A read that finds the text a window holds keeps its document (and every screen drawn from it).
    await main.getState().reloadManifest();
    expect(main.getState().manifest).toBe(held);
  });
});
