// The Market in the real program window against the stand-in API server's
// demo catalogue: a signed-in user installs a plugin from its card with
// progress (the files land in the grading application's folder), sees an
// update offered when the catalogue moves on, updates it and moves it to the
// trash again. Screenshots in English and Chinese go to $KIVO_RESULTS.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';

import { startApiServer } from '../../tests/fakes/api-server/server.mjs';
import { programFolders } from './program-folders.mjs';
import { endRun, reloadShell, signInAs, waitForShell, windowShot } from './program-window.mjs';
import { Session, clickScript, invokeScript, startDriver, startXvfb, until } from './webdriver.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const binary = process.env.KIVO_BINARY || path.join(root, 'build/debug/kivo-plugin-manager');

const card = (id) => `document.querySelector('[data-plugin-id="${id}"]')`;
const cardButtons = (id) => `return [...${card(id)}.querySelectorAll('button')].map((b) => b.textContent.trim() + (b.disabled ? '!' : ''));`;
const clickInCard = (id, text) => `
  const b = [...${card(id)}.querySelectorAll('button')].find((e) => e.textContent.trim() === ${JSON.stringify(text)});
  if (!b) throw new Error('no button ${text}');
  b.click();
  return true;`;

describe('the Market in the program window', () => {
  let api;
  let session;
  let folders;
  let lutDir;

  const run = (script) => session.run(script);
  const click = (text, css = 'button') => run(clickScript(css, text));

  const shot = (name) => windowShot(session, `e2e-${name}`);

  const cubes = () => fs.readdirSync(lutDir, { recursive: true }).filter((n) => n.endsWith('.cube')).sort();

  before(async () => {
    api = await startApiServer();
    // Slow enough downloads that the progress shows.
    api.state.data.downloads.control('package', 'pkg-teal-orange-lut', { chunk: 48, gapMs: 250 });
    folders = programFolders('kivo-market-e2e-');
    lutDir = path.join(folders.resolveDir, 'LUT');
    for (const dir of ['LUT', 'PowerGrades']) fs.mkdirSync(path.join(folders.resolveDir, dir));
    const env = await folders.env(await startXvfb(), { KIVO_API_BASE_URL: api.origin });
    session = await Session.create(await startDriver(env), binary, ['--automation']);
    await waitForShell(session);
    await run(invokeScript('clear_auth_token'));
    await signInAs(session, 'member@kivo.test', 'member-pass-1', 'Mira');
    await click('Market', '[role=tab]');
    await until('the demo catalogue', () => run(`return document.querySelectorAll('[data-testid="plugin-card"]').length === 6;`));
  });

  after(() => endRun({ session, api, folders: [folders?.runtime] }));

  it('installs a plugin from its card with progress, then offers and runs an update', async () => {
    await shot('market-en');
    await run(clickInCard('teal-orange', 'Install'));
    await until('the progress bar', () => run(`return !!${card('teal-orange')}.querySelector('[role=progressbar]');`));
    assert.ok((await run(cardButtons('teal-orange'))).includes('Installing...!'));
    await shot('market-install-progress-en');
    await until('installed', async () => (await run(cardButtons('teal-orange')))[0] === 'Remove');
    assert.equal(cubes().length, 2, cubes().join(', '));

    api.state.data.catalog.setVersion('teal-orange', '2.1.0');
    // A refresh asked while the catalogue still loads (it reloads after every change) is not taken.
    const refresh = `return document.querySelector('button[aria-label="Refresh catalog"]')`;
    await until('the catalogue loaded', () => run(`${refresh}?.disabled === false;`));
    await run(`${refresh}.click(); return true;`);
    await until('the update offer', async () => (await run(cardButtons('teal-orange')))[0] === 'Update');
    await shot('market-update-available-en');
    api.state.data.downloads.clearControls();
    await run(clickInCard('teal-orange', 'Update'));
    await until('updated', async () => (await run(cardButtons('teal-orange')))[0] === 'Remove');
  });

  it('moves the installed plugin to the trash from its card', async () => {
    await run(clickInCard('teal-orange', 'Remove'));
    await until('the question', () => run(`return /Move "Teal & Orange LUT" to Trash\\?/.test(document.body.innerText);`));
    await shot('market-remove-confirm-en');
    await click('Move to Trash');
    await until('removed', async () => (await run(cardButtons('teal-orange')))[0] === 'Reinstall');
    assert.deepEqual(cubes(), []);
  });

  it('shows the Market in Chinese', async () => {
    await reloadShell(session, `localStorage.setItem('kivo_lang', 'zh');`);
    await click('Market', '[role=tab]');
    await until('the cards in Chinese', () => run(`return /胶片质感/.test(document.body.innerText) && /重新安装/.test(document.body.innerText);`));
    await shot('market-zh');
  });

  it('a connection dropped mid-package fails the install with a message, and Install again resumes the rest', async () => {
    const downloads = api.state.data.downloads;
    // Half the package, then the connection closes: WebKitGTK fails the read
    // (or, as some servers close, ends the body as if it were whole).
    // The cut waits until the bytes sent are on disk and in the resume record.
    let cut = () => {};
    downloads.control('package', 'pkg-film-look-dctl', { mode: 'cut', times: 1, release: new Promise((r) => (cut = r)) });
    downloads.requests.length = 0;
    await reloadShell(session, `localStorage.setItem('kivo_lang', 'en');`);
    await click('Market', '[role=tab]');
    await until('the card', () => run(`return !!${card('film-look')};`));
    await run(clickInCard('film-look', 'Install'));
    await until('the first bytes in the resume record', () => run(`return JSON.parse(localStorage.getItem('kivo_dl_resume_pkg-film-look-dctl') ?? 'null')?.bytes > 0;`));
    cut();
    const alert = await until('the failure on the card', () => run(`return ${card('film-look')}.querySelector('[role=alert]')?.textContent;`));
    assert.match(alert, /^Failed: Download failed: the connection closed after \d+ of \d+ bytes$/);
    await run(clickInCard('film-look', 'Install'));
    await until('installed', async () => (await run(cardButtons('film-look')))[0] === 'Remove');
    const asked = downloads.requests.filter((r) => r.id === 'pkg-film-look-dctl' && r.method === 'GET').map((r) => [r.range, r.status]);
    // The rest from what reached the disk, at most the half the stand-in sent.
    const from = Number(/^bytes=(\d+)-$/.exec(asked[1]?.[0] ?? '')?.[1]);
    assert.ok(from > 0 && from <= downloads.get('package', 'pkg-film-look-dctl').body.length >> 1, JSON.stringify(asked));
    assert.deepEqual(asked, [[null, 200], [`bytes=${from}-`, 206]]);
  });
});
