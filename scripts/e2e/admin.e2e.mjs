// The admin console in the real program window against the stand-in API
// server: an administrator signs in, the console shows the audit trail of a
// user being disabled, and the audit export goes through the desktop save
// dialog (answered with xdotool) and write_report into a file under the home
// folder with the CSV the console built. Screenshots in English and Chinese.
// Needs the Secret Service on the session bus (scripts/test starts it).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';

import { startApiServer } from '../../tests/fakes/api-server/server.mjs';
import { Session, clickScript, fillScript, invokeScript, sleep, startDriver, startXvfb, stopAll, until } from './webdriver.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const binary = process.env.KIVO_BINARY || path.join(root, 'build/debug/kivo-plugin-manager');
const results = process.env.KIVO_RESULTS || path.join(root, 'build/test-results');

describe('admin console in the program window', () => {
  let api;
  let driver;
  let session;
  let runtime;
  let display;
  let exports;

  const run = (script) => session.run(script);
  const click = (text, css = 'button') => run(clickScript(css, text));
  const bodyHas = (text) => run(`return document.body.innerText.includes(${JSON.stringify(text)});`);
  const xdotool = (...args) => execFileSync('xdotool', args, { env: { ...process.env, DISPLAY: display }, encoding: 'utf8' }).trim();

  async function shot(name) {
    await run(`await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))); return true;`);
    fs.mkdirSync(results, { recursive: true });
    fs.writeFileSync(path.join(results, `e2e-${name}.png`), await session.screenshot());
  }

  before(async () => {
    api = await startApiServer();
    runtime = fs.mkdtempSync(path.join(os.tmpdir(), 'kivo-admin-e2e-'));
    fs.chmodSync(runtime, 0o700);
    fs.mkdirSync(path.join(runtime, 'data'));
    // write_report only writes under the home folder.
    exports = fs.mkdtempSync(path.join(os.homedir(), 'kivo-admin-e2e-'));
    display = await startXvfb();
    driver = await startDriver({
      ...process.env,
      DISPLAY: display,
      XDG_RUNTIME_DIR: runtime,
      XDG_DATA_HOME: path.join(runtime, 'data'),
      NO_AT_BRIDGE: '1',
      KIVO_API_BASE_URL: api.origin,
    });
    session = await Session.create(driver, binary, ['--automation']);
    await until('the shell without its intro', () =>
      run(`return !!document.querySelector('.m10-shell-surface') && !document.querySelector('[data-testid="boot-overlay"]');`),
    20000);
    await run(invokeScript('clear_auth_token'));
  });

  after(async () => {
    if (session) await session.delete().catch(() => {});
    await stopAll();
    await api?.close();
    if (runtime) fs.rmSync(runtime, { recursive: true, force: true });
    if (exports) fs.rmSync(exports, { recursive: true, force: true });
  });

  it('an administrator reads the audit log and exports it to a file through the save dialog', async () => {
    await click('Click to sign in', '[data-testid="account-button"] span');
    await until('the sign-in dialog', () => run(`return !!document.querySelector('[data-testid="auth-modal"]');`));
    await run(fillScript('E-mail or phone', 'admin@kivo.test'));
    await run(fillScript('Password', 'admin-pass-1'));
    await click('Sign in', 'form button[type=submit]');
    await until('the signed-in admin', () => run(`return !document.querySelector('[data-testid="auth-modal"]');`));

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
    await until('the console', () => run(`return !!document.querySelector('[data-testid="admin-console"]');`), 20000);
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
    }, 15000);
    const target = path.join(exports, 'audit.csv');
    xdotool('windowfocus', '--sync', dialog);
    xdotool('key', '--window', dialog, 'ctrl+a');
    xdotool('type', '--window', dialog, '--delay', '5', target);
    await sleep(300);
    xdotool('key', '--window', dialog, 'Return');
    await until('the written file', () => fs.existsSync(target), 15000);
    await until('the success toast', () => bodyHas('Exported'));
    const lines = fs.readFileSync(target, 'utf8').split('\n');
    assert.equal(lines[0], '"time","actor","action","targetType","targetId","ip","before","after"');
    assert.match(lines[1], /"admin@kivo.test","admin.user.patch","user","u-member"/);

    await run(`localStorage.setItem('kivo_lang', 'zh'); location.reload(); return true;`);
    await until('the console in Chinese', () => run(`return !!document.querySelector('[data-testid="admin-console"]') && document.body.innerText.includes('管理后台');`), 20000);
    await click('Users');
    await until('the user rows', () => run(`return document.querySelectorAll('[data-testid="admin-user-row"]').length > 0;`));
    assert.ok(await bodyHas('已停用'));
    await shot('admin-users-zh');
  });
});
