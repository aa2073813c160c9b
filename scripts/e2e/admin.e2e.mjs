// The admin console in the real program window against the stand-in API
// server: an administrator opens the console window from the account menu,
// creates a plugin, uploads its package and
// publishes it, and a member then installs it from the Market into the
// grading application's folder; the console shows the audit trail of a user
// being disabled, and the audit export goes through the desktop save dialog
// (answered with xdotool) and write_report into a file under the home folder
// with the CSV the console built. Screenshots in English and Chinese.
// Needs the Secret Service on the session bus (scripts/test starts it).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';

import { makeZip } from '../../tests/fakes/api-server/routes/package-fixtures.mjs';
import { startApiServer } from '../../tests/fakes/api-server/server.mjs';
import { programFolders } from './program-folders.mjs';
import { endRun, submitSignIn, waitForShell, windowShot } from './program-window.mjs';
import { Session, clickScript, invokeScript, sleep, startDriver, startXvfb, until } from './webdriver.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const binary = process.env.KIVO_BINARY || path.join(root, 'build/debug/kivo-plugin-manager');

describe('admin console in the program window', () => {
  let api;
  let driver;
  let session;
  let runtime;
  let display;
  let exports;
  let lutDir;
  let mainWindow;

  const run = (script) => session.run(script);
  const click = (text, css = 'button') => run(clickScript(css, text));
  const bodyHas = (text) => run(`return document.body.innerText.includes(${JSON.stringify(text)});`);
  const xdotool = (...args) => execFileSync('xdotool', args, { env: { ...process.env, DISPLAY: display }, encoding: 'utf8' }).trim();

  const shot = (name) => windowShot(session, `e2e-${name}`);

  before(async () => {
    api = await startApiServer();
    const folders = programFolders('kivo-admin-e2e-');
    runtime = folders.runtime;
    lutDir = path.join(folders.resolveDir, 'LUT');
    fs.mkdirSync(lutDir);
    // write_report only writes under the home folder: the program keeps this one's.
    exports = fs.mkdtempSync(path.join(os.homedir(), 'kivo-admin-e2e-'));
    display = await startXvfb();
    driver = await startDriver(await folders.env(display, { HOME: os.homedir(), KIVO_API_BASE_URL: api.origin }));
    session = await Session.create(driver, binary, ['--automation']);
    await waitForShell(session);
    mainWindow = await session.currentWindow();
    await run(invokeScript('clear_auth_token'));
  });

  after(() => endRun({ session, api, folders: [runtime, exports] }));

  async function signIn(identifier, password) {
    await submitSignIn(session, identifier, password);
    await until('signed in', () => run(`return !document.querySelector('[data-testid="auth-modal"]');`));
  }

  // Back to the main window, signed out.
  async function signedOutShell() {
    await run(invokeScript('clear_auth_token'));
    // The old page, marked, does not count as the new one while the load is on its way.
    await run(`window.__leaving = true; location.href = 'index.html'; return true;`);
    await until('the shell without its intro', () =>
      run(`return !window.__leaving && !!document.querySelector('.m10-shell-surface') && !document.querySelector('[data-testid="boot-overlay"]') && document.querySelector('[data-testid="account-button"]')?.textContent.includes('Click to sign in');`));
  }

  it('an administrator publishes a plugin in the console and a member installs it from the Market', async () => {
    await signIn('admin@kivo.test', 'admin-pass-1');
    // The console's own window, from the account menu's administrator row.
    await run(`document.querySelector('[data-testid="account-button"]').click(); return true;`);
    await until('the administrator row', () => run(`return !!document.querySelector('[data-item="admin"]');`));
    await run(`document.querySelector('[data-item="admin"]').click(); return true;`);
    const popout = await until('the console window', async () => (await session.windowHandles()).find((h) => h !== mainWindow));
    await session.switchToWindow(popout);
    await until('the console', () => run(`return !!document.querySelector('[data-testid="admin-console"]');`));
    await click('Plugins');
    await until('the plugin list', () => run(`return document.querySelectorAll('[data-testid="admin-plugin-row"]').length > 0;`));
    await click('New Plugin');
    await session.typeKeys('input[placeholder="Plugin name"]', 'Soft Bloom');
    await session.typeKeys('input[placeholder="plugin-slug"]', 'soft-bloom');
    await click('Create Plugin');
    await until('the created plugin', () => bodyHas('Edit — Soft Bloom'));

    // The package as a user picks it: a File in the input, then Upload Package.
    const dctl = '// soft bloom\n__DEVICE__ float3 transform(int p_Width, int p_Height, int p_X, int p_Y, float p_R, float p_G, float p_B) { return make_float3(p_R, p_G, p_B); }\n';
    const zip = await makeZip([{ name: 'Soft Bloom.dctl', data: dctl }]);
    await run(`
      const bytes = Uint8Array.from(atob(${JSON.stringify(zip.toString('base64'))}), (c) => c.charCodeAt(0));
      const input = document.querySelector('input[aria-label="Package file"]');
      const picked = new DataTransfer();
      picked.items.add(new File([bytes], 'soft-bloom.zip', { type: 'application/zip' }));
      input.files = picked.files;
      input.dispatchEvent(new Event('change', { bubbles: true }));
      return true;`);
    await until('the upload button', () => run(`return [...document.querySelectorAll('button')].some((b) => b.textContent.trim() === 'Upload Package' && !b.disabled);`));
    await click('Upload Package');
    await until('the uploaded package', () => run(`return !!document.querySelector('[data-testid="package-uploaded"]');`));
    assert.match(await run(`return document.querySelector('[data-testid="package-uploaded"]').textContent;`), new RegExp(`soft-bloom.zip · ${zip.length} bytes`));
    await run(`
      const box = [...document.querySelectorAll('label')].find((l) => l.textContent.trim().startsWith('Published'))?.querySelector('input[type=checkbox]');
      if (!box) throw new Error('no Published checkbox');
      if (!box.checked) box.click();
      return true;`);
    await click('Save changes');
    await until('the saved plugin', () => bodyHas('Plugin "Soft Bloom" updated.'));
    await shot('admin-plugin-published-en');
    // The click closes this very window: it runs after the script has answered,
    // and on a busy machine the window may still go before the answer is read.
    await session.runClosingWindow(`setTimeout(() => document.querySelector('button[aria-label="Close"]').click()); return true;`);
    await until('the console window closed', async () => !(await session.windowHandles()).includes(popout));
    await session.switchToWindow(mainWindow);

    await signedOutShell();
    await signIn('member@kivo.test', 'member-pass-1');
    await click('Market', '[role=tab]');
    const card = `document.querySelector('[data-plugin-id="soft-bloom"]')`;
    await until('the published plugin in the Market', () => run(`return !!${card};`));
    await run(`
      const b = [...${card}.querySelectorAll('button')].find((e) => e.textContent.trim() === 'Install');
      if (!b) throw new Error('no Install button');
      b.click();
      return true;`);
    await until('installed', () => run(`return [...${card}.querySelectorAll('button')].some((b) => b.textContent.trim() === 'Remove');`));
    await shot('market-admin-published-installed-en');
    const installed = fs.readdirSync(lutDir, { recursive: true }).filter((name) => name.endsWith('Soft Bloom.dctl'));
    assert.equal(installed.length, 1, fs.readdirSync(lutDir, { recursive: true }).join(', '));
    assert.equal(fs.readFileSync(path.join(lutDir, installed[0]), 'utf8'), dctl);
    await signedOutShell();
  });

  it('an administrator reads the audit log and exports it to a file through the save dialog', async () => {
    // From the main window signed out, wherever the case before ended.
    await session.switchToWindow(mainWindow);
    await signedOutShell();
    await signIn('admin@kivo.test', 'admin-pass-1');

    // An action for the trail, made by the administrator's session.
    const { token } = await run(invokeScript('load_auth_token'));
    const res = await fetch(`${api.origin}/api/v1/admin/users/u-member`, {
      method: 'PATCH',
      headers: { authorization: `Bearer ${token}`, 'content-type': 'application/json' },
      body: JSON.stringify({ disabled: true }),
    });
    assert.equal(res.status, 200);

    // The console page in this window (the popout shows the same page).
    await run(`location.href = 'index.html?window=admin'; return true;`);
    await until('the console', () => run(`return !!document.querySelector('[data-testid="admin-console"]');`));
    await click('Audit Log');
    await until('the audit rows', () => run(`return document.querySelectorAll('[data-testid="audit-row"]').length > 0;`));
    assert.ok(await bodyHas('User updated by admin'));
    await shot('admin-audit-en');

    await click('Export CSV');
    const dialog = await until('the save dialog', () => {
      try {
        return xdotool('search', '--name', '^Export CSV$').split('\n')[0] || null;
      } catch {
        return null;
      }
    });
    const target = path.join(exports, 'audit.csv');
    xdotool('windowfocus', '--sync', dialog);
    xdotool('key', '--window', dialog, 'ctrl+a');
    xdotool('type', '--window', dialog, '--delay', '5', target);
    await sleep(300);
    xdotool('key', '--window', dialog, 'Return');
    await until('the written file', () => fs.existsSync(target));
    await until('the success toast', () => bodyHas('Exported'));
    const lines = fs.readFileSync(target, 'utf8').split('\n');
    assert.equal(lines[0], '"time","actor","action","targetType","targetId","ip","before","after"');
    assert.match(lines[1], /"admin@kivo.test","admin.user.patch","user","u-member"/);

    await run(`localStorage.setItem('kivo_lang', 'zh'); location.reload(); return true;`);
    await until('the console in Chinese', () => run(`return !!document.querySelector('[data-testid="admin-console"]') && document.body.innerText.includes('管理后台');`));
    await click('用户');
    await until('the user rows', () => run(`return document.querySelectorAll('[data-testid="admin-user-row"]').length > 0;`));
    assert.ok(await bodyHas('已停用'));
    await shot('admin-users-zh');
  });
});
