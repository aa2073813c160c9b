// The install engine in the real program window: the page's own engine
// (built from ui/src/domain/installs and run in the window) against the
// stand-in API server and the real native commands, with the grading
// application's folders, the data root and the trash in a temp folder.
// Checks the files, the marker and the manifest on disk after every step.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';

import { makeZip } from '../../tests/fakes/api-server/routes/package-fixtures.mjs';
import { startApiServer } from '../../tests/fakes/api-server/server.mjs';
import { pageModuleScript } from './page-bundle.mjs';
import { programFolders } from './program-folders.mjs';
import { endRun } from './program-window.mjs';
import { Session, startDriver, startXvfb, until } from './webdriver.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const binary = process.env.KIVO_BINARY || path.join(root, 'build/debug/kivo-plugin-manager');

const dctl = (text) => `// ${text}\n__DEVICE__ float3 transform(int w, int h, int x, int y, float r, float g, float b) { return make_float3(r, g, b); }\n`;

describe('the install engine in the program window', () => {
  let session;
  let runtime;
  let api;
  let resolveDir;
  let film; // the catalogue record of the DCTL plugin
  let filmFolder;

  // Runs page code with the engine as `I`; `args` as given.
  const page = (body, ...args) => session.run(`const I = window.__kivoInstalls; ${body}`, ...args);
  const install = (plugin) =>
    page(`const ok = await I.useInstallStore.getState().installCatalogPlugin(args[0]);
          return { ok, status: I.useInstallStore.getState().getCatalogInstallStatus(args[0].id) };`, plugin);
  const manifestOnDisk = async () => JSON.parse(fs.readFileSync(await page('return await I.getManifestPath();'), 'utf8'));
  const recordOnDisk = async (id) => (await manifestOnDisk()).installations.find((r) => r.pluginId === id);
  const tree = (dir) =>
    fs.existsSync(dir)
      ? fs.readdirSync(dir, { recursive: true }).filter((n) => fs.statSync(path.join(dir, n)).isFile()).sort()
      : [];
  const read = (file) => fs.readFileSync(file, 'utf8');

  before(async () => {
    api = await startApiServer();
    const downloads = api.state.data.downloads;
    await downloads.ready();
    const folders = programFolders('kivo-installs-e2e-');
    runtime = folders.runtime;
    resolveDir = folders.resolveDir;
    filmFolder = path.join(resolveDir, 'LUT', 'DCTL', 'kivotek_Film Look');

    const v13 = downloads.get('package', 'pkg-film-look-dctl');
    film = { id: 'film-look', name: 'Film Look', type: 'DCTL', latestVersion: '1.3', latestPackageId: 'pkg-film-look-dctl', latestPackageSha256: v13.sha256, latestPackageFileName: v13.fileName };
    const v14 = await makeZip([
      { name: 'EN/FilmLook.dctl', data: dctl('Film Look 1.4') },
      { name: 'EN/FilmLook_soft.dctl', data: dctl('Film Look Soft 1.4'), stored: true },
    ]);
    downloads.add('package', 'pkg-film-look-14', 'Film Look 1.4.zip', v14);
    downloads.add('package', 'pkg-broken', 'broken.zip', Buffer.from('this is not a zip archive'));

    const env = await folders.env(await startXvfb(), { KIVO_API_BASE_URL: api.origin });
    session = await Session.create(await startDriver(env), binary, ['--automation']);
    await until('the page', () => session.run(`return !!window.__KIVO__ && document.readyState === 'complete';`));
    await session.run(`${await pageModuleScript('scripts/e2e/install-engine.entry.ts', '__kivoInstalls')}\nreturn true;`);
    const token = api.state.openSession('u-member');
    await page(`I.useAuthStore.setState({ user: { id: 'u-member', displayName: 'Member' }, token: args[0] });
                await I.useInstallStore.getState().loadManifest(); return true;`, token);
  });

  after(() => endRun({ session, api, folders: [runtime] }));

  it('loads the manifest with the redirected folders as roots', async () => {
    const state = await page(`const s = I.useInstallStore.getState();
      return { error: s.manifestError, roots: s.manifest.hostApps.davinciResolve.installRoots, managed: s.managedRoot };`);
    assert.equal(state.error, null);
    assert.equal(state.roots.dctl.path, path.join(resolveDir, 'LUT'));
    assert.equal(state.roots.powergrade.path, path.join(resolveDir, 'PowerGrades'));
    assert.equal(state.managed, path.join(resolveDir, 'kivotek'));
  });

  it('installs a catalogue plugin with visible progress: files, marker and manifest on disk', async () => {
    await page(`window.__phases = []; I.useInstallStore.subscribe((s) => { const st = s.catalogInstallStatus['film-look'];
      if (st) window.__phases.push(st.phase + (st.percent !== undefined ? ':' + st.percent : '')); }); return true;`);
    const outcome = await install(film);
    assert.deepEqual(outcome, { ok: true, status: { phase: 'installed', message: 'Installed Film Look v1.3', hasDrx: false } });
    const phases = await page('return window.__phases;');
    assert.ok(phases.includes('downloading:100'), phases.join(' '));
    assert.deepEqual([...new Set(phases.map((p) => p.split(':')[0]))], ['downloading', 'verifying', 'installing', 'installed']);

    assert.deepEqual(tree(filmFolder), ['FilmLook.dctl', 'FilmLook_cn.dctl', 'kivo-installation.json']);
    const marker = JSON.parse(read(path.join(filmFolder, 'kivo-installation.json')));
    assert.equal(marker.plugin_id, 'film-look');
    assert.equal(marker.version, '1.3');
    const record = await recordOnDisk('film-look');
    assert.equal(record.status, 'installed');
    assert.equal(record.version, '1.3');
    assert.equal(record.packageSha256, film.latestPackageSha256);
    assert.deepEqual(record.installFolders, [{ type: 'dctl', path: filmFolder }]);
    assert.deepEqual(record.installedFiles, [`${filmFolder}/FilmLook_cn.dctl`, `${filmFolder}/FilmLook.dctl`]);
    assert.equal((await manifestOnDisk()).activity[0].message, 'Successfully installed Film Look v1.3');
  });

  it('refuses the same version again and writes nothing', async () => {
    const before = fs.statSync(await page('return await I.getManifestPath();')).mtimeMs;
    const outcome = await install(film);
    assert.equal(outcome.ok, false);
    assert.equal(outcome.status.error, 'Plugin "Film Look" is already registered as installed. Use "Refresh" in Settings to re-scan install folders, or uninstall first.');
    assert.equal(fs.statSync(await page('return await I.getManifestPath();')).mtimeMs, before);
  });

  // Each step of an update fails once; the old version must stay whole.
  const update = () => ({ ...film, latestVersion: '1.4', latestPackageId: 'pkg-film-look-14', latestPackageSha256: api.state.data.downloads.get('package', 'pkg-film-look-14').sha256, latestPackageFileName: 'Film Look 1.4.zip' });
  const cases = [
    ['download', () => api.state.data.downloads.control('package', 'pkg-film-look-14', { mode: 'no-length', times: 1 }), null, 'Download failed: 200 response missing valid Content-Length', 'Download/verify failed for Film Look: '],
    ['verify', null, { latestPackageSha256: '0'.repeat(64) }, 'SHA-256 checksum mismatch', 'Download/verify failed for Film Look: '],
    ['extract', null, { latestPackageId: 'pkg-broken', latestPackageSha256: null }, /^Failed to extract package: /, 'Install failed for Film Look: '],
    ['backup', ['create_update_backup', 'injected backup failure'], null, 'Update aborted: injected backup failure', 'Update backup failed for Film Look: '],
    ['copy', ['copy_package_files', 'injected copy failure'], null, 'Failed to copy package files: injected copy failure', 'Install failed for Film Look: '],
    ['commit', ['delete_file', 'injected delete failure', 'FilmLook_cn.dctl'], null, 'injected delete failure', null],
    ['manifest write', ['write_manifest', 'injected write failure', '\\"drop\\":'], null, 'injected write failure', null],
  ];
  for (const [step, inject, change, message, activity] of cases) {
    it(`an update failing at ${step} keeps the old version on disk and in the manifest`, async () => {
      const plugin = { ...update(), ...(change ?? {}) };
      if (step === 'extract') plugin.latestPackageSha256 = api.state.data.downloads.get('package', 'pkg-broken').sha256;
      if (typeof inject === 'function') inject();
      else if (inject) await page('I.failNext(...args); return true;', ...inject);
      const outcome = await install(plugin);
      assert.equal(outcome.ok, false);
      assert.match(outcome.status.error, message instanceof RegExp ? message : new RegExp(`^${message.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}$`));
      assert.deepEqual(tree(filmFolder), ['FilmLook.dctl', 'FilmLook_cn.dctl', 'kivo-installation.json']);
      assert.match(read(path.join(filmFolder, 'FilmLook.dctl')), /Film Look EN/);
      assert.equal(JSON.parse(read(path.join(filmFolder, 'kivo-installation.json'))).version, '1.3');
      const doc = await manifestOnDisk();
      assert.equal(doc.installations.find((r) => r.pluginId === 'film-look').version, '1.3');
      if (activity) assert.ok(doc.activity[0].message.startsWith(activity), doc.activity[0].message);
      assert.deepEqual(tree(path.join(runtime, 'data', 'com.kivo.plugin-manager', 'KIVO Manager', 'update-backups')), []);
      const inMemory = await page(`return JSON.stringify(I.useInstallStore.getState().manifest);`);
      assert.equal(JSON.parse(inMemory).installations.find((r) => r.pluginId === 'film-look').version, '1.3');
    });
  }

  it('updates with a backup: the new files replace the old, a dropped file is deleted', async () => {
    const outcome = await install(update());
    assert.equal(outcome.ok, true, JSON.stringify(outcome));
    assert.deepEqual(tree(filmFolder), ['FilmLook.dctl', 'FilmLook_soft.dctl', 'kivo-installation.json']);
    assert.match(read(path.join(filmFolder, 'FilmLook.dctl')), /Film Look 1\.4/);
    const record = await recordOnDisk('film-look');
    assert.equal(record.version, '1.4');
    assert.deepEqual(record.installedFiles, [`${filmFolder}/FilmLook.dctl`, `${filmFolder}/FilmLook_soft.dctl`]);
    assert.deepEqual(tree(path.join(runtime, 'data', 'com.kivo.plugin-manager', 'KIVO Manager', 'update-backups')), []);
  });

  it('disables and enables by moving the folder, refusing a taken destination', async () => {
    const disabledDir = path.join(resolveDir, 'kivotek', 'disabled');
    const parked = path.join(disabledDir, 'kivotek_Film Look');
    fs.mkdirSync(parked, { recursive: true });
    fs.writeFileSync(path.join(parked, 'mine.txt'), 'not the manager’s');
    const refused = await page(`try { await I.useInstallStore.getState().togglePluginEnabled('film-look'); return 'ok'; } catch (e) { return e.message; }`);
    assert.equal(refused, `Cannot disable Film Look: "${disabledDir}/kivotek_Film Look" already exists`);
    assert.equal(fs.existsSync(filmFolder), true);
    assert.equal(read(path.join(parked, 'mine.txt')), 'not the manager’s');
    fs.rmSync(parked, { recursive: true });

    await page(`await I.useInstallStore.getState().togglePluginEnabled('film-look'); return true;`);
    assert.equal(fs.existsSync(filmFolder), false);
    assert.deepEqual(tree(parked), ['FilmLook.dctl', 'FilmLook_soft.dctl', 'kivo-installation.json']);
    let record = await recordOnDisk('film-look');
    assert.equal(record.status, 'disabled');
    assert.equal(record.installFolder, `${disabledDir}/kivotek_Film Look`);
    assert.equal(record.originalInstallFolder, filmFolder);
    assert.deepEqual(record.installedFiles, [`${filmFolder}/FilmLook.dctl`, `${filmFolder}/FilmLook_soft.dctl`]);

    await page(`await I.useInstallStore.getState().togglePluginEnabled('film-look'); return true;`);
    assert.deepEqual(tree(filmFolder), ['FilmLook.dctl', 'FilmLook_soft.dctl', 'kivo-installation.json']);
    record = await recordOnDisk('film-look');
    assert.equal(record.status, 'installed');
    assert.equal(record.installFolder, filmFolder);
    assert.equal(record.originalInstallFolder, undefined);
    assert.equal((await manifestOnDisk()).activity[0].message, 'Enabled Film Look');
  });

  it('renames the plugin folder, then uninstalls from the new place into the trash', async () => {
    const renamed = path.join(resolveDir, 'LUT', 'DCTL', 'kivotek_Film Look Renamed');
    await page(`await I.useInstallStore.getState().renameDir(args[0], args[1]); return true;`, filmFolder, renamed);
    let record = await recordOnDisk('film-look');
    assert.equal(record.installFolder, renamed);
    assert.deepEqual(record.installedFiles, [`${renamed}/FilmLook.dctl`, `${renamed}/FilmLook_soft.dctl`]);
    assert.deepEqual(record.installFolders, [{ type: 'dctl', path: renamed }]);

    await page(`await I.useInstallStore.getState().uninstallPlugin('film-look'); return true;`);
    assert.equal(fs.existsSync(renamed), false);
    const trash = tree(path.join(runtime, 'data', 'Trash', 'files'));
    assert.ok(['FilmLook.dctl', 'FilmLook_soft.dctl', 'kivo-installation.json'].every((n) => trash.includes(n)), trash.join(','));
    record = await recordOnDisk('film-look');
    assert.equal(record.status, 'removed');
    assert.equal(await page(`return I.useInstallStore.getState().wasPluginInstalled('film-look');`), true);
  });

  it('a fresh install whose copy fails leaves nothing behind', async () => {
    const lut = api.state.data.downloads.get('package', 'pkg-teal-orange-lut');
    const teal = { id: 'teal', name: 'Teal Orange', type: 'LUT', latestVersion: '1.0', latestPackageId: 'pkg-teal-orange-lut', latestPackageSha256: lut.sha256, latestPackageFileName: lut.fileName };
    await page('I.failNext(...args); return true;', 'write_marker_file', 'injected marker failure');
    const outcome = await install(teal);
    assert.equal(outcome.status.error, 'Failed to write installation marker: injected marker failure');
    assert.deepEqual(tree(path.join(resolveDir, 'LUT', 'kivotek_Teal Orange')), []);
    assert.equal((await manifestOnDisk()).activity[0].message, 'Install failed for Teal Orange: Failed to write installation marker: injected marker failure');
    assert.equal(await recordOnDisk('teal'), undefined);

    const again = await install(teal);
    assert.equal(again.ok, true, JSON.stringify(again));
    assert.deepEqual(tree(path.join(resolveDir, 'LUT', 'kivotek_Teal Orange')), ['Teal Orange Soft.cube', 'Teal Orange.cube', 'kivo-installation.json']);
  });

  it('installs language files into the DCTL folder', async () => {
    const lf = (id, language) => {
      const f = api.state.data.downloads.get('language-file', id);
      return { id, language, fileName: f.fileName, fileType: 'dctl', sha256: f.sha256 };
    };
    const grain = { id: 'grain', name: 'Grain', type: 'DCTL', latestVersion: '2.0', languageFiles: [lf('lf-grain-cn', 'CN'), lf('lf-grain-en', 'EN')] };
    const outcome = await install(grain);
    assert.equal(outcome.ok, true, JSON.stringify(outcome));
    const dctlDir = path.join(resolveDir, 'LUT', 'DCTL');
    assert.match(read(path.join(dctlDir, 'Grain_CN.dctl')), /Grain CN/);
    assert.equal(JSON.parse(read(path.join(dctlDir, 'kivo-installation.json'))).plugin_id, 'grain');
    const record = await recordOnDisk('grain');
    assert.deepEqual(Object.keys(record.languageFileHashes), ['Grain_CN.dctl', 'Grain_EN.dctl']);
  });

  it('discovers a hand-made folder tree', async () => {
    const lutDir = path.join(resolveDir, 'LUT');
    const scripts = path.join(runtime, 'user', 'Fusion', 'Scripts');
    const files = {
      [path.join(lutDir, 'Film', 'y.dctl')]: dctl('y'),
      [path.join(lutDir, 'Film', 'z.cube')]: 'LUT_3D_SIZE 2\n',
      [path.join(lutDir, 'Deep', 'a', 'b', 'w.cube')]: 'LUT_3D_SIZE 2\n',
      [path.join(lutDir, 'Film', 'notes.txt')]: 'x',
      [path.join(resolveDir, 'PowerGrades', 'Stills', 'still.drx')]: '<Still/>',
      [path.join(scripts, 'Comp', 'tool.lua')]: 'print(1)',
      [path.join(resolveDir, 'kivotek', 'loose', 'parked.cube')]: 'LUT_3D_SIZE 2\n',
    };
    for (const [file, text] of Object.entries(files)) {
      fs.mkdirSync(path.dirname(file), { recursive: true });
      fs.writeFileSync(file, text);
    }
    fs.symlinkSync(path.join(lutDir, 'Film', 'z.cube'), path.join(lutDir, 'Film', 'link.cube'));
    const result = await page(`return await I.useInstallStore.getState().scanInstallRoots();`);
    const found = (await manifestOnDisk()).installations.filter((r) => r.installStrategy === 'discovered');
    const byFile = Object.fromEntries(found.map((r) => [path.relative(runtime, r.installFolder), [r.pluginType, r.status, r.pluginId.startsWith('discovered:kivotek:') ? 'managed' : 'root']]));
    assert.deepEqual(byFile, {
      'resolve/LUT/Film/y.dctl': ['dctl', 'installed', 'root'],
      'resolve/LUT/Film/z.cube': ['lut', 'installed', 'root'],
      'resolve/LUT/Deep/a/b/w.cube': ['lut', 'installed', 'root'],
      'resolve/PowerGrades/Stills/still.drx': ['powergrade', 'installed', 'root'],
      'user/Fusion/Scripts/Comp/tool.lua': ['scripts', 'installed', 'root'],
      'resolve/kivotek/loose/parked.cube': ['lut', 'disabled', 'managed'],
      // Language files lie loose in the DCTL folder, so the scan lists them too.
      'resolve/LUT/DCTL/Grain_CN.dctl': ['dctl', 'installed', 'root'],
      'resolve/LUT/DCTL/Grain_EN.dctl': ['dctl', 'installed', 'root'],
    });
    assert.equal(result.message, `Discovered ${found.length} new file(s) in install roots.`);
    const dirs = await page(`return I.useInstallStore.getState().scannedDirs;`);
    assert.ok(dirs.lut.includes(path.join(lutDir, 'Deep', 'a')) && dirs.lut.includes(path.join(lutDir, 'Film')), JSON.stringify(dirs));
  });

  // A script in the page forging an update-backup record through the generic
  // file commands (a download of its own, a folder, a move into the record's
  // place) and asking for a restore: every step is refused, and the user's
  // file outside the install places stays as it was.
  it('a record the page forges restores nothing outside the install places', async () => {
    const doc = path.join(runtime, 'home', 'Documents', 'letter.txt');
    fs.mkdirSync(path.dirname(doc), { recursive: true });
    fs.writeFileSync(doc, 'mine');
    const id = '1-2';
    const record = JSON.stringify({ entries: [{ originalPath: doc, backupName: null }] });
    const outcome = await page(`const call = (cmd, a) => I.nativeInvoke(cmd, a).then(() => 'ok', (e) => String(e));
      const bytes = new TextEncoder().encode(args[0]);
      const saved = await I.nativeInvoke('save_package_download', { data: Array.from(bytes), fileName: 'record.zip' });
      const dir = args[1] + '/update-backups/' + args[2];
      return {
        folder: await call('create_folder', { path: dir }),
        move: await call('rename_file', { source: saved, dest: dir + '/backup.json' }),
        restore: await call('restore_update_backup', { backupId: args[2], newPaths: [] }),
        cleanup: await call('delete_file', { path: saved }),
      };`, record, path.join(runtime, 'data', 'com.kivo.plugin-manager', 'KIVO Manager'), id);
    assert.match(outcome.folder, /^Refusing to create the folder .*: it is one of the manager's own records$/);
    assert.match(outcome.move, /^Refusing to move a file to .*: it is one of the manager's own records$/);
    assert.notEqual(outcome.restore, 'ok');
    assert.equal(outcome.cleanup, 'ok');
    assert.equal(read(doc), 'mine');
  });
});
