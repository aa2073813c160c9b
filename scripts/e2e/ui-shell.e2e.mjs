// The page's shell inside the real program window (WebKitGTK under its own
// Xvfb, driven through WebKitWebDriver): the intro, tabs, the own window
// controls, a popout request and a language switch with its one broadcast.
// Run with node --test; the suite script asks for a JUnit report.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';

import { programFolders } from './program-folders.mjs';
import { endRun, results, waitForShell, windowShot } from './program-window.mjs';
import { Session, clickScript, shellOpScript, sleep, startDriver, startXvfb, until } from './webdriver.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const binary = process.env.KIVO_BINARY || path.join(root, 'build/debug/kivo-plugin-manager');

const shellOp = shellOpScript;
const click = clickScript;

describe('the page in the program window', () => {
  let session;
  let runtime;
  let display;

  before(async () => {
    const folders = programFolders('kivo-ui-e2e-');
    runtime = folders.runtime;
    display = await startXvfb();
    session = await Session.create(await startDriver(await folders.env(display)), binary, ['--automation']);
  });

  after(() => endRun({ session, folders: [runtime] }));

  it('plays the intro and hands over to the shell', async () => {
    await waitForShell(session);
    assert.equal(await session.run(`return getComputedStyle(document.querySelector('.m10-shell-surface')).opacity;`), '1');
    assert.equal(await session.run(`return document.title;`), 'KIVO Plugin Manager');
    assert.equal(await session.run(shellOp('window:is_visible')), true);
  });

  it('switches tabs and draws its own window controls in the frameless window', async () => {
    const tabs = await session.run(`return [...document.querySelectorAll('[role=tab]')].map((t) => t.textContent);`);
    assert.deepEqual(tabs, ['Hub', 'Market', 'Manager', 'KORVA+']);
    await session.run(click('[role=tab]', 'Market'));
    assert.equal(await session.run(`return document.querySelector('.m10-surface-active').dataset.surface;`), 'market');
    await session.run(click('[role=tab]', 'Hub'));
    const controls = await until('the window controls', () =>
      session.run(`return ['Minimize', 'Maximize', 'Close'].every((n) => document.querySelector('button[aria-label="' + n + '"]'));`),
    );
    assert.equal(controls, true);
  });

  it('opens the archive popout once, by label and with its title', async () => {
    await session.run(click('button', 'View archive'));
    await until('the archive window', async () =>
      (await session.run(shellOp('window:get_all_windows'))).includes('kivo-popout-archive'),
    );
    await until('the archive window shown', () => session.run(shellOp('window:is_visible', { label: 'kivo-popout-archive' })));
    assert.equal(await session.run(shellOp('window:title', { label: 'kivo-popout-archive' })), 'Archive');
    await session.run(click('button', 'View archive'));
    await sleep(500);
    const labels = await session.run(shellOp('window:get_all_windows'));
    assert.deepEqual(labels.sort(), ['kivo-popout-archive', 'main']);
  });

  it('opens the popout centred on the main window', async () => {
    const box = async (label) => ({
      ...(await session.run(shellOp('window:outer_position', { label }))),
      ...(await session.run(shellOp('window:outer_size', { label }))),
    });
    const main = await box('main');
    const popout = await box('kivo-popout-archive');
    const screen = await session.run(`return { width: screen.width, height: screen.height };`);
    const centred = (start, size, own, limit) => Math.max(0, Math.min(start + Math.trunc((size - own) / 2), limit - own));
    assert.ok(Math.abs(popout.x - centred(main.x, main.width, popout.width, screen.width)) <= 2, JSON.stringify({ main, popout }));
    assert.ok(Math.abs(popout.y - centred(main.y, main.height, popout.height, screen.height)) <= 2, JSON.stringify({ main, popout }));
  });

  it('repaints a moved and raised popout fully without a compositor', async () => {
    // Move the popout, raise the main window over it, then raise the popout.
    await session.run(shellOp('window:set_position', { label: 'kivo-popout-archive', x: 40, y: 30 }));
    await session.run(shellOp('window:set_focus', { label: 'main' }));
    await sleep(300);
    await session.run(shellOp('window:set_focus', { label: 'kivo-popout-archive' }));
    fs.mkdirSync(results, { recursive: true });
    const shot = path.join(results, 'e2e-ui-popout-moved.png');
    // The popout's top rows (its drag strip, dark) get drawn, not left white; a
    // busy machine may take a while to paint, a fault never paints them.
    const whiteShare = async () => {
      const at = await session.run(shellOp('window:outer_position', { label: 'kivo-popout-archive' }));
      const size = await session.run(shellOp('window:outer_size', { label: 'kivo-popout-archive' }));
      execFileSync('ffmpeg', ['-loglevel', 'error', '-y', '-f', 'x11grab', '-video_size', '1920x1080', '-i', display, '-frames:v', '1', shot]);
      const raw = execFileSync('ffmpeg', ['-loglevel', 'error', '-i', shot, '-vf', `crop=${size.width - 20}:40:${at.x + 10}:${at.y + 2}`, '-f', 'rawvideo', '-pix_fmt', 'gray', '-']);
      return raw.filter((v) => v > 200).length / raw.length;
    };
    let last = 1;
    await until('the popout\'s top rows drawn', async () => (last = await whiteShare()) < 0.05).catch((error) => {
      throw new Error(`${Math.round(last * 100)}% of the popout's top pixels stay near white (${error.message})`);
    });
  });

  it('resizes the frameless main window from its right edge and its bottom-right corner', async () => {
    const size = () => session.run(shellOp('window:outer_size', { label: 'main' }));
    const pos = await session.run(shellOp('window:outer_position', { label: 'main' }));
    await session.run(shellOp('window:set_focus', { label: 'main' }));
    const before = await size();
    const drag = (x, y, dx, dy) => {
      const env = { ...process.env, DISPLAY: display };
      execFileSync('xdotool', ['mousemove', String(x), String(y), 'sleep', '0.2', 'mousedown', '1', 'sleep', '0.2',
        'mousemove', String(x + dx / 2), String(y + dy / 2), 'sleep', '0.2', 'mousemove', String(x + dx), String(y + dy),
        'sleep', '0.3', 'mouseup', '1'], { env });
    };
    drag(pos.x + before.width - 2, pos.y + Math.trunc(before.height / 2), -120, 0);
    const narrower = await until('the main window narrower', async () => {
      const now = await size();
      return now.width < before.width ? now : null;
    });
    assert.ok(Math.abs(narrower.width - (before.width - 120)) <= 4, JSON.stringify({ before, narrower }));
    assert.equal(narrower.height, before.height);
    // Larger again from the corner (the window is at its minimum height).
    drag(pos.x + narrower.width - 2, pos.y + narrower.height - 2, 60, 40);
    const corner = await until('the corner drag', async () => {
      const now = await size();
      return now.height > narrower.height ? now : null;
    });
    assert.ok(Math.abs(corner.width - (narrower.width + 60)) <= 4, JSON.stringify({ narrower, corner }));
    assert.ok(Math.abs(corner.height - (narrower.height + 40)) <= 4, JSON.stringify({ narrower, corner }));
  });

  it('switches the language with one broadcast and a toast', async () => {
    await session.run(`window.__langEvents = []; window.__KIVO__.listen('sync:lang-changed', (p) => window.__langEvents.push(p)); return true;`);
    await session.run(`document.querySelector('button[aria-label="Account"]').click(); return true;`);
    await session.run(click('[role=menuitem]', 'Settings'));
    await until('the settings overlay', () => session.run(`return !!document.querySelector('[role=radio][data-lang=zh]');`));
    await session.run(`document.querySelector('[role=radio][data-lang=zh]').click(); return true;`);
    await until('the toast', () =>
      session.run(`return [...document.querySelectorAll('[role=alert]')].some((a) => a.textContent.includes('语言已切换为中文'));`),
    );
    assert.equal(await session.run(`return localStorage.getItem('kivo_lang');`), 'zh');
    await windowShot(session, 'e2e-ui-settings-zh');

    // One broadcast per choice: the next choice's broadcast follows the first with none between.
    await session.run(`document.querySelector('[role=radio][data-lang=en]').click(); return true;`);
    await until('the second broadcast', async () => (await session.run(`return window.__langEvents;`)).length >= 2);
    assert.deepEqual(await session.run(`return window.__langEvents;`), ['zh', 'en']);
  });

  it('closes the popout through the shell', async () => {
    await session.run(shellOp('window:close', { label: 'kivo-popout-archive' }));
    await until('the popout to close', async () =>
      !(await session.run(shellOp('window:get_all_windows'))).includes('kivo-popout-archive'),
    );
  });
});
