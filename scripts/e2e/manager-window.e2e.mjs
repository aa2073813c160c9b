// The Manager in the real program window: files dragged in from another
// program (the drag-source stand-in, driven with xdotool) are copied into the
// grading application's redirected folders and listed after the scan, and a
// PowerGrade still held and dragged out lands on the drop-target stand-in with
// the card's picture under the pointer; a file dragged onto a sidebar folder
// moves there. Screenshots in English and Chinese,
// with many files and with none, go to $KIVO_RESULTS.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';

import { startApiServer } from '../../tests/fakes/api-server/server.mjs';
import { programFolders } from './program-folders.mjs';
import { endRun, results, windowShot } from './program-window.mjs';
import { Session, clickScript, sleep, startDriver, startXvfb, track, until } from './webdriver.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const binary = process.env.KIVO_BINARY || path.join(root, 'build/debug/kivo-plugin-manager');
const fakes = path.join(path.dirname(binary), 'tests/fakes');
// The main window is centred on the 1920 x 1080 screen: its page starts here.
const PAGE = { x: 350, y: 65 };

describe('the Manager in the program window', () => {
  let api;
  let session;
  let folders;
  let runtime;
  let env;
  let resolveDir;

  const run = (script, ...args) => session.run(script, ...args);
  const click = (text, css = 'button') => run(clickScript(css, text));
  const xdotool = (args) => new Promise((resolve) => spawn('xdotool', args, { env, stdio: 'inherit' }).once('exit', resolve));
  const bodyText = () => run(`return document.body.innerText;`);
  const screenPoint = async (css, dx = 0.5, dy = 0.5) => {
    const box = await run(`const r = document.querySelector(args[0])?.getBoundingClientRect();
      return r ? { x: r.x + r.width * args[1], y: r.y + r.height * args[2] } : null;`, css, dx, dy);
    assert.ok(box, `no ${css}`);
    return [String(Math.round(PAGE.x + box.x)), String(Math.round(PAGE.y + box.y))];
  };

  const shot = (name) => windowShot(session, `e2e-${name}`);
  const shellReady = () =>
    until('the shell without its intro', () =>
      run(`return !window.__leaving && !!document.querySelector('.m10-shell-surface') && !document.querySelector('[data-testid="boot-overlay"]');`));

  async function openAllFiles() {
    await click('Manager', '[role=tab]');
    await until('the sidebar', () => run(`return !!document.querySelector('[data-pinned="all"]');`));
    await run(`document.querySelector('[data-pinned="all"]').click(); return true;`);
  }

  before(async () => {
    api = await startApiServer();
    folders = programFolders('kivo-manager-e2e-');
    ({ runtime, resolveDir } = folders);
    for (const dir of ['outside', 'resolve/LUT/Film', 'resolve/PowerGrades']) fs.mkdirSync(path.join(runtime, dir), { recursive: true });
    // Many files found by the scan, and one still to drag out.
    for (let i = 0; i < 60; i++) fs.writeFileSync(path.join(resolveDir, 'LUT', `Look ${String(i).padStart(2, '0')}.cube`), 'LUT_3D_SIZE 2\n');
    for (let i = 0; i < 12; i++) fs.writeFileSync(path.join(resolveDir, 'LUT/Film', `Stock ${i}.cube`), 'LUT_3D_SIZE 2\n');
    fs.writeFileSync(path.join(resolveDir, 'PowerGrades', 'Teal Orange.drx'), '<?xml version="1.0"?><still/>\n');
    env = await folders.env(await startXvfb(), { KIVO_API_BASE_URL: api.origin });
    session = await Session.create(await startDriver(env), binary, ['--automation']);
    await shellReady();
    await openAllFiles();
    await until('the scanned files', () => run(`return document.querySelectorAll('[data-card]').length === 73;`));
  });

  after(() => endRun({ session, api, folders: [folders?.runtime] }));

  it('lists what the scan found', async () => {
    const text = await bodyText();
    assert.match(text, /Files in this folder\s+61/);
    assert.match(text, /Files in subfolders\s+12/);
    await shot('manager-many-en');
  });

  it('installs a file dragged in from another program into the redirected LUT folder', async () => {
    const file = path.join(runtime, 'outside', 'Night Sky.cube');
    fs.writeFileSync(file, 'LUT_3D_SIZE 2\n0 0 0\n');
    const source = track(spawn(path.join(fakes, 'kivo-fake-drag-source'), [file], { env, stdio: ['ignore', 'pipe', 'inherit'] }), 'drag source');
    await new Promise((resolve) => source.stdout.once('data', resolve));
    const [x, y] = await screenPoint('[data-manager-content]');
    await xdotool(['mousemove', '100', '100', 'mousedown', '1', 'sleep', '0.1', 'mousemove', '130', '130',
      'sleep', '0.1', 'mousemove', '600', '400', 'sleep', '0.2', 'mousemove', x, y, 'sleep', '0.3']);
    await until('the drop overlay', () => run(`return document.querySelector('[data-drop-overlay]')?.innerText ?? '';`));
    assert.match(await run(`return document.querySelector('[data-drop-overlay]').innerText;`), /Release to install[\s\S]*LUT/);
    await shot('manager-drop-overlay-en');
    await xdotool(['mousemove', String(Number(x) + 10), String(Number(y) + 10), 'sleep', '0.3', 'mouseup', '1']);
    await until('the copy toast', async () => /Copied Night Sky\.cube into the Resolve folders/.test(await bodyText()));
    assert.equal(fs.readFileSync(path.join(resolveDir, 'LUT', 'Night Sky.cube'), 'utf8'), 'LUT_3D_SIZE 2\n0 0 0\n');
    await until('the new file listed', () => run(`return !!document.querySelector('[data-card="Night Sky"]');`));
    assert.equal(await run(`return !!document.querySelector('[data-drop-overlay]');`), false);
    source.kill();
  });

  it('drags a held still out onto another program with the card as its picture', async () => {
    const target = track(spawn(path.join(fakes, 'kivo-fake-drop-target'), [], { env, stdio: ['ignore', 'pipe', 'inherit'] }), 'drop target');
    let printed = '';
    target.stdout.on('data', (d) => { printed += d; });
    await until('the drop target', () => printed.includes('ready'));
    await run(`document.querySelector('[data-group="powergrade"]').click(); return true;`);
    await until('the still', () => run(`return !!document.querySelector('[data-card="Teal Orange"]');`));
    const [x, y] = await screenPoint('[data-card="Teal Orange"] h3', 0.2);
    await xdotool(['mousemove', x, y, 'mousedown', '1', 'sleep', '0.5']);
    await until('the card armed', () => run(`return !!document.querySelector('[data-card="Teal Orange"][data-armed]');`));
    await xdotool(['mousemove', String(Number(x) + 3), y, 'sleep', '0.2', 'mousemove', String(Number(x) + 30), y, 'sleep', '0.6']);
    // The drag has begun once the shell has its picture (the button is still held).
    const preview = () => fs.readdirSync(runtime, { recursive: true }).filter((n) => n.endsWith('drag-preview.png'));
    await until('the drag preview', () => preview().length === 1);
    await sleep(300);
    await xdotool(['mousemove', '600', '750', 'sleep', '0.2', 'mousemove', '100', '800', 'sleep', '0.2', 'mousemove', '110', '810', 'sleep', '0.3', 'mouseup', '1']);
    const out = await until('the dropped still', () => printed.includes('end') && printed);
    const still = path.join(resolveDir, 'PowerGrades', 'Teal Orange.drx');
    assert.deepEqual(out.split('\n').filter((l) => l.startsWith('file:')), [`file://${encodeURI(still)}`]);
    // The shell saved the card's picture for the drag.
    const previews = preview();
    assert.equal(previews.length, 1, `the drag preview file: ${previews.join(', ')}`);
    assert.deepEqual([...fs.readFileSync(path.join(runtime, previews[0])).subarray(1, 4)].map((c) => String.fromCharCode(c)).join(''), 'PNG');
    fs.copyFileSync(path.join(runtime, previews[0]), path.join(results, 'e2e-manager-drag-preview.png'));
    target.kill();
  });

  it('moves a file dragged onto a sidebar folder', async () => {
    await run(`document.querySelector('[data-folder="LUT"]').click(); return true;`);
    await until('the subfolder', () => run(`return !!document.querySelector('[data-folder="Film"]');`));
    await run(`document.querySelector('[data-folder="Film"]').click(); return true;`);
    await until('its files', () => run(`return !!document.querySelector('[data-card="Stock 3"]');`));
    const [x, y] = await screenPoint('[data-card="Stock 3"] h3', 0.3);
    const [tx, ty] = await screenPoint('[data-group="lut"]', 0.5);
    // A page drag follows the pointer in small steps, as a hand moves it.
    const steps = ['mousemove', x, y, 'mousedown', '1', 'sleep', '0.2'];
    for (let i = 1; i <= 12; i++) {
      const at = (a, b) => String(Math.round(Number(a) + ((Number(b) - Number(a)) * i) / 12));
      steps.push('mousemove', at(x, tx), at(y, ty), 'sleep', '0.08');
    }
    steps.push('mousemove', String(Number(tx) + 3), ty, 'sleep', '0.2', 'mousemove', String(Number(tx) + 6), ty, 'sleep', '0.3', 'mouseup', '1');
    await xdotool(steps);
    await until('the moved file', () => fs.existsSync(path.join(resolveDir, 'LUT', 'Stock 3.cube')));
    assert.equal(fs.existsSync(path.join(resolveDir, 'LUT/Film', 'Stock 3.cube')), false);
    await until('the move toast', async () => /Moved file to "LUT"/.test(await bodyText()));
  });

  it('reads in Chinese, with files and with none', async () => {
    await run(`window.__leaving = true; localStorage.setItem('kivo_lang', 'zh'); location.reload(); return true;`);
    await shellReady();
    await openAllFiles();
    await until('the files in Chinese', async () => /本层文件/.test(await bodyText()));
    await shot('manager-many-zh');
    // Every file gone from the folders and the list: the empty view.
    fs.rmSync(path.join(resolveDir, 'LUT'), { recursive: true });
    fs.rmSync(path.join(resolveDir, 'PowerGrades'), { recursive: true });
    fs.mkdirSync(path.join(resolveDir, 'LUT'));
    fs.mkdirSync(path.join(resolveDir, 'PowerGrades'));
    await run(`document.querySelector('[data-manager] button[aria-label="刷新"]')?.click(); return true;`);
    await until('the empty view', async () => /尚未安装任何插件/.test(await bodyText()));
    await shot('manager-empty-zh');
    await run(`window.__leaving = true; localStorage.setItem('kivo_lang', 'en'); location.reload(); return true;`);
    await shellReady();
    await click('Manager', '[role=tab]');
    await until('the empty view in English', async () => /No plugins installed yet/.test(await bodyText()));
    await shot('manager-empty-en');
  });
});
