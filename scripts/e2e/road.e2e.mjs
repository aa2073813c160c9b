// The main road in the real program window, from sign-in to the trash: a
// user signs in, finds a DCTL plugin in the Market, installs it with
// progress, disables and enables it in the Manager, updates it (an update
// failing half way first rolls back to the older files), and moves it to the
// trash. The plugin's detail popout follows each change through the
// cross-window sync, and each install reaches the stand-in interpreter as a
// LUT-list rescan. Against the stand-in API server, with the grading
// application's folders, the data root and the trash in a temp folder.
// Screenshots go to $KIVO_RESULTS.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';

import { makeZip } from '../../tests/fakes/api-server/routes/package-fixtures.mjs';
import { startApiServer } from '../../tests/fakes/api-server/server.mjs';
import { programFolders } from './program-folders.mjs';
import { endRun, reloadShell, signInAs, waitForShell, windowShot } from './program-window.mjs';
import { Session, clickScript, invokeScript, startDriver, startXvfb, until } from './webdriver.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const binary = process.env.KIVO_BINARY || path.join(root, 'build/debug/kivo-plugin-manager');

const dctl = (text) => `// ${text}\n__DEVICE__ float3 transform(int w, int h, int x, int y, float r, float g, float b) { return make_float3(r, g, b); }\n`;
const card = `document.querySelector('[data-plugin-id="film-look"]')`;
const cardState = `const c = ${card}; if (!c) return null;
  return { buttons: [...c.querySelectorAll('button')].map((b) => b.textContent.trim() + (b.disabled ? '!' : '')),
           progress: c.querySelector('[role=progressbar]')?.getAttribute('aria-label') ?? null,
           alert: c.querySelector('[role=alert]')?.textContent ?? null };`;
const clickInCard = (text) => `
  const b = [...${card}.querySelectorAll('button')].find((e) => e.textContent.trim() === ${JSON.stringify(text)});
  if (!b) throw new Error('no button ${text}');
  b.click();
  return true;`;
// The popout's install buttons (the detail view's side panel).
const detailButtons = `const d = document.querySelector('[aria-label^="Details of"]') ?? document.body;
  return [...d.querySelectorAll('button')].map((b) => b.textContent.trim()).filter((t) => /^(Install|Installed|Update|Reinstall|Remove|Installing)/.test(t));`;

describe('the main road in the program window', () => {
  let api;
  let session;
  let folders;
  let runtime;
  let resolveDir;
  let filmFolder;
  let mainWindow;
  let popout;

  const run = (script) => session.run(script);
  const click = (text, css = 'button') => run(clickScript(css, text));
  const statePath = () => path.join(runtime, 'interpreter.json');
  const interpreter = () => JSON.parse(fs.readFileSync(statePath(), 'utf8'));
  const manifestPath = () => path.join(folders.dataRoot, 'manifest.json');
  const manifest = () => JSON.parse(fs.readFileSync(manifestPath(), 'utf8'));
  const record = () => manifest().installations.find((r) => r.pluginId === 'film-look');
  const tree = (dir) =>
    fs.existsSync(dir) ? fs.readdirSync(dir, { recursive: true }).filter((n) => fs.statSync(path.join(dir, n)).isFile()).sort() : [];
  const read = (file) => fs.readFileSync(file, 'utf8');
  const marker = (dir) => JSON.parse(read(path.join(dir, 'kivo-installation.json')));

  const shot = (name) => windowShot(session, `e2e-road-${name}`);

  // Runs `script` in the detail popout, then comes back to the main window.
  async function inPopout(script) {
    await session.switchToWindow(popout);
    try {
      return await run(script);
    } finally {
      await session.switchToWindow(mainWindow);
    }
  }
  const popoutShows = (what, expected) =>
    until(`the popout to show ${expected.join(', ')} (${what})`, async () => {
      const buttons = await inPopout(detailButtons);
      return JSON.stringify(buttons) === JSON.stringify(expected) ? buttons : null;
    });
  const cardShows = (what, first) =>
    until(`the card to offer ${first} (${what})`, async () => (await run(cardState))?.buttons[0] === first);

  before(async () => {
    api = await startApiServer();
    const downloads = api.state.data.downloads;
    await downloads.ready();
    const v13 = await makeZip([
      { name: 'EN/FilmLook.dctl', data: dctl('Film Look 1.3') },
      { name: 'EN/FilmLook_soft.dctl', data: dctl('Film Look Soft 1.3'), stored: true },
    ]);
    downloads.add('package', 'pkg-film-look-13', 'Film Look 1.3.zip', v13);
    // A slow first download, so the card's progress shows.
    downloads.control('package', 'pkg-film-look-dctl', { chunk: 64, gapMs: 60, times: 1 });

    folders = programFolders('kivo-road-e2e-');
    ({ runtime, resolveDir } = folders);
    filmFolder = path.join(resolveDir, 'LUT', 'DCTL', 'kivotek_Film Look');
    fs.mkdirSync(path.join(resolveDir, 'libs/Fusion'), { recursive: true });
    fs.symlinkSync(path.join(root, 'tests/fakes/fuscript/fuscript'), path.join(resolveDir, 'libs/Fusion/fuscript'));
    fs.writeFileSync(statePath(), JSON.stringify({ project: {} }));

    const display = await startXvfb();
    const env = await folders.env(display, { KIVO_API_BASE_URL: api.origin, FAKE_FUSCRIPT_STATE: statePath() });
    session = await Session.create(await startDriver(env), binary, ['--automation']);
    mainWindow = await session.currentWindow();
    await waitForShell(session);
    await run(invokeScript('clear_auth_token'));
  });

  after(() => endRun({ session, api, folders: [folders?.runtime] }));

  it('signs in and finds the DCTL plugin in the Market by search', async () => {
    await signInAs(session, 'member@kivo.test', 'member-pass-1', 'Mira');

    await click('Market', '[role=tab]');
    await until('the catalogue', () => run(`return document.querySelectorAll('[data-testid="plugin-card"]').length > 1;`));
    await session.typeKeys('input[aria-label="Search plugins"]', 'film look');
    const shown = await until('one match', async () => {
      const ids = await run(`return [...document.querySelectorAll('[data-testid="plugin-card"]')].map((c) => c.dataset.pluginId);`);
      return ids.length === 1 ? ids : null;
    });
    assert.deepEqual(shown, ['film-look']);
    assert.deepEqual((await run(cardState)).buttons, ['Install', 'View', 'English']);
  });

  it('opens the plugin in a detail popout beside the main window', async () => {
    await run(clickInCard('View'));
    popout = await until('a second window', async () => (await session.windowHandles()).find((h) => h !== mainWindow));
    await popoutShows('before installing', ['Install']);
  });

  it('installs the DCTL package with progress: files, marker, manifest, the rescan and the popout', async () => {
    await run(clickInCard('Install'));
    const progress = await until('the progress bar', async () => (await run(cardState))?.progress);
    assert.match(progress, /^Downloading/);
    assert.ok((await run(cardState)).buttons.includes('Installing...!'));
    // The longer busy label must not push the language picker out of the card.
    const outside = await run(`const c = ${card}.getBoundingClientRect();
      return [...${card}.querySelectorAll('button')].filter((b) => { const r = b.getBoundingClientRect(); return r.right > c.right || r.left < c.left; }).map((b) => b.textContent.trim());`);
    assert.deepEqual(outside, []);
    await shot('install-progress');
    await cardShows('installed', 'Remove');

    assert.deepEqual(tree(filmFolder), ['FilmLook.dctl', 'FilmLook_cn.dctl', 'kivo-installation.json']);
    assert.match(read(path.join(filmFolder, 'FilmLook.dctl')), /Film Look EN/);
    assert.equal(marker(filmFolder).plugin_id, 'film-look');
    assert.equal(marker(filmFolder).version, '1.2.0');
    const r = record();
    assert.equal(r.status, 'installed');
    assert.equal(r.version, '1.2.0');
    assert.deepEqual(r.installFolders, [{ type: 'dctl', path: filmFolder }]);
    assert.deepEqual([...r.installedFiles].sort(), [`${filmFolder}/FilmLook.dctl`, `${filmFolder}/FilmLook_cn.dctl`]);
    assert.equal(manifest().activity[0].message, 'Successfully installed Film Look v1.2.0');

    // The rescan is not awaited by the install: wait for the interpreter's count.
    await until('the LUT-list rescan', () => interpreter().refreshes === 1);
    assert.match(interpreter().runs.at(-1).text, /RefreshLUTList/);
    await popoutShows('installed', ['Remove', 'Installed']);
  });

  it('disables and enables the plugin from the Manager, moving its folder', async () => {
    const parked = path.join(resolveDir, 'kivotek', 'disabled', 'kivotek_Film Look');
    const menu = async (item) => {
      await click('Manager', '[role=tab]');
      // The plugins the manager installed are listed under "kivotek series".
      await until('the Manager tree', () => run(`const kivo = document.querySelector('[data-pinned="kivo"]'); kivo?.click(); return !!kivo;`));
      await until('the Manager card', () => run(`return !!document.querySelector('[data-card="Film Look"]');`));
      await run(`const c = document.querySelector('[data-card="Film Look"]'); const b = c.getBoundingClientRect();
        c.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true, clientX: b.x + 20, clientY: b.y + 20 })); return true;`);
      await until('the context menu', () => run(`return [...document.querySelectorAll('[role=menuitem]')].some((m) => m.textContent.trim() === ${JSON.stringify(item)});`));
      await click(item, '[role=menuitem]');
    };

    await menu('Disable');
    await until('the folder parked', () => !fs.existsSync(filmFolder) && tree(parked).length === 3);
    await until('the record disabled', () => record().status === 'disabled');
    assert.equal(record().installFolder, parked);
    await shot('manager-disabled');
    await popoutShows('disabled', ['Install']);

    await menu('Enable');
    await until('the folder back in place', () => !fs.existsSync(parked) && tree(filmFolder).length === 3);
    await until('the record enabled', () => record().status === 'installed');
    assert.equal(record().installFolder, filmFolder);
    assert.equal(manifest().activity[0].message, 'Enabled Film Look');
    await popoutShows('enabled again', ['Remove', 'Installed']);
    await click('Market', '[role=tab]');
  });

  const moveCatalogue = () => {
    const item = api.state.data.catalog.items.find((p) => p.slug === 'film-look');
    item.latestVersion = '1.3.0';
    item.pkg = 'pkg-film-look-13';
  };
  const backups = () => tree(path.join(folders.dataRoot, 'update-backups'));

  it('rolls an update that fails half way back to the older files', async () => {
    moveCatalogue();
    // A refresh asked while the catalogue still loads (it reloads after every change) is not taken.
    const refresh = `return document.querySelector('button[aria-label="Refresh catalog"]')`;
    await until('the catalogue loaded', () => run(`${refresh}?.disabled === false;`));
    await run(`${refresh}.click(); return true;`);
    await cardShows('an update', 'Update');
    // The new files are copied over the old ones, then the marker write fails.
    await run(`window.__calls = [];
      const handler = window.webkit.messageHandlers.kivo; const original = handler.postMessage;
      handler.postMessage = function (m) {
        if (m && m.cmd) window.__calls.push(m.cmd);
        if (m && m.cmd === 'write_marker_file' && !window.__failed) { window.__failed = true; return Promise.reject('injected marker failure'); }
        return original.call(handler, m);
      };
      return true;`);
    await run(clickInCard('Update'));
    const failed = await until('the failure on the card', async () => (await run(cardState))?.alert);
    assert.match(failed, /Failed to write installation marker: injected marker failure/);
    assert.doesNotMatch(failed, /Recovery incomplete/);
    const calls = await run('return window.__calls;');
    assert.ok(calls.indexOf('create_update_backup') < calls.indexOf('copy_package_files'), calls.join(' '));
    assert.ok(calls.indexOf('copy_package_files') < calls.indexOf('restore_update_backup'), calls.join(' '));

    assert.deepEqual(tree(filmFolder), ['FilmLook.dctl', 'FilmLook_cn.dctl', 'kivo-installation.json']);
    assert.match(read(path.join(filmFolder, 'FilmLook.dctl')), /Film Look EN/);
    assert.equal(marker(filmFolder).version, '1.2.0');
    assert.equal(record().version, '1.2.0');
    assert.equal(manifest().activity[0].message, 'Install failed for Film Look: Failed to write installation marker: injected marker failure');
    assert.deepEqual(backups(), []);
    await shot('update-failed');
    await popoutShows('the update still offered', ['Remove', 'Update']);
  });

  it('updates behind a backup: new files in, the dropped file out, the backup removed', async () => {
    await run('window.__calls = []; return true;');
    await run(clickInCard('Update'));
    await cardShows('updated', 'Remove');
    const calls = await run('return window.__calls;');
    // The backup first; the record of the new version before the dropped file goes.
    const order = ['create_update_backup', 'copy_package_files', 'write_marker_file', 'write_manifest', 'delete_file', 'remove_update_backup'];
    const at = [];
    for (const c of order) at.push(calls.indexOf(c, (at.at(-1) ?? -1) + 1));
    assert.ok(at.every((i) => i >= 0), calls.join(' '));

    assert.deepEqual(tree(filmFolder), ['FilmLook.dctl', 'FilmLook_soft.dctl', 'kivo-installation.json']);
    assert.match(read(path.join(filmFolder, 'FilmLook.dctl')), /Film Look 1\.3/);
    assert.equal(marker(filmFolder).version, '1.3.0');
    assert.equal(record().version, '1.3.0');
    assert.deepEqual([...record().installedFiles].sort(), [`${filmFolder}/FilmLook.dctl`, `${filmFolder}/FilmLook_soft.dctl`]);
    assert.deepEqual(backups(), []);
    await until('the second rescan', () => interpreter().refreshes === 2);
    await popoutShows('updated', ['Remove', 'Installed']);
  });

  it('moves the plugin to the freedesktop trash from its card', async () => {
    await run(clickInCard('Remove'));
    await until('the question', () => run(`return /Move "Film Look" to Trash\\?/.test(document.body.innerText);`));
    await click('Move to Trash');
    await cardShows('removed', 'Reinstall');
    assert.equal(fs.existsSync(path.join(filmFolder, 'FilmLook.dctl')), false);
    const trash = folders.trash;
    const infos = fs.readdirSync(path.join(trash, 'info')).map((n) => read(path.join(trash, 'info', n)));
    const trashed = infos.map((text) => decodeURIComponent(/^Path=(.*)$/m.exec(text)[1])).sort();
    for (const name of ['FilmLook.dctl', 'FilmLook_soft.dctl']) assert.ok(trashed.includes(`${filmFolder}/${name}`), trashed.join('\n'));
    assert.ok(tree(path.join(trash, 'files')).includes('FilmLook_soft.dctl'));
    assert.equal(record().status, 'removed');
    await popoutShows('removed', ['Reinstall']);
    await session.switchToWindow(popout);
    await shot('popout-removed');
    await session.switchToWindow(mainWindow);
  });

  it('shows the road’s last state in Chinese in both windows', async () => {
    await reloadShell(session, `localStorage.setItem('kivo_lang', 'zh');`);
    await click('Market', '[role=tab]');
    await until('the card in Chinese', () => run(`return /重新安装/.test(${card}?.innerText ?? '');`));
    await shot('market-zh');
    await session.switchToWindow(popout);
    await run(`location.reload(); return true;`);
    await until('the popout in Chinese', () => run(`return /重新安装/.test(document.body.innerText);`));
    await shot('popout-zh');
    await session.switchToWindow(mainWindow);
  });
});
