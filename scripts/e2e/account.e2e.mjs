// Accounts in the real program window against the stand-in API server: a new
// user registers, sets up the authenticator and signs out; a sign-in survives
// a restart of the program through the keyring and sign-out clears it; a
// wrong password, an offline start and a disabled account say so. Needs the
// Secret Service on the session bus (scripts/test starts it). Screenshots in
// English and Chinese go to $KIVO_RESULTS.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';

import { startApiServer, totpCode } from '../../tests/fakes/api-server/server.mjs';
import { programFolders } from './program-folders.mjs';
import { endRun, programRuns, submitSignIn, waitForShell, windowShot } from './program-window.mjs';
import { Session, clickScript, invokeScript, sleep, startDriver, startXvfb, until } from './webdriver.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const binary = process.env.KIVO_BINARY || path.join(root, 'build/debug/kivo-plugin-manager');

const accountText = `return document.querySelector('[data-testid="account-button"]')?.textContent ?? '';`;
const messageText = `return document.querySelector('[data-testid="auth-message"]')?.textContent ?? '';`;
const dialogOpen = `return !!document.querySelector('[data-testid="auth-modal"]');`;
const pageText = `return document.body.innerText;`;

describe('accounts in the program window', () => {
  let api;
  let driver;
  let session;
  let runtime;

  const run = (script) => session.run(script);
  const click = (text, css = 'button') => run(clickScript(css, text));
  const fill = (label, value) => session.fill(label, value);
  const waitText = (what, script, pattern) => until(what, async () => pattern.test(await run(script)));
  const storedSession = () => run(invokeScript('load_auth_token'));

  const shot = (name) => windowShot(session, `e2e-${name}`);

  /** Starts the program (again) and waits for its shell after the intro. */
  async function startProgram() {
    session = await Session.create(driver, binary, ['--automation']);
    await waitForShell(session);
  }

  async function quitProgram() {
    await session.delete();
    session = null;
    await until('the program to end', () => !programRuns(binary, runtime));
  }

  async function openAccountPanel() {
    await run(`document.querySelector('button[aria-label="Account"]').click(); return true;`);
    await until('the account menu', () => run(`return !!document.querySelector('[role=menu]');`));
    await run(`document.querySelector('[role=menuitem]').click(); return true;`);
    await until('the account panel', () => run(`return !!document.querySelector('[data-testid="account-profile"]');`));
  }

  async function signIn(identifier, password) {
    await submitSignIn(session, identifier, password);
  }

  before(async () => {
    api = await startApiServer();
    const folders = programFolders('kivo-account-e2e-');
    runtime = folders.runtime;
    driver = await startDriver(await folders.env(await startXvfb(), { KIVO_API_BASE_URL: api.origin }));
    await startProgram();
    // A session left in the keyring by an earlier run would skew the start.
    await run(invokeScript('clear_auth_token'));
  });

  after(() => endRun({ session, api, folders: [runtime] }));

  it('a new user registers, sets up the authenticator and signs out', async () => {
    await click('Click to sign in', '[data-testid="account-button"] span');
    await until('the sign-in dialog', () => run(dialogOpen));
    await click('Create one');
    await fill('Display name', 'Wren Window');
    await fill('E-mail or phone', 'wren@kivo.test');
    await click('Send code');
    await until('the code', () => api.state.lastCode('wren@kivo.test', 'register'));
    await fill('Password', 'wren-pass-1');
    await fill('Confirm password', 'wren-pass-1');
    await fill('Verification code', api.state.lastCode('wren@kivo.test', 'register'));
    await run(`document.querySelector('[data-testid="auth-modal"] input[type=checkbox]').click(); return true;`);
    await shot('auth-register-en');
    await click('Create account', 'form button[type=submit]');
    await waitText('the new user in the top bar', accountText, /Wren Window/);
    assert.equal((await storedSession()).cachedUser.email, 'wren@kivo.test');

    await openAccountPanel();
    await click('Set up authenticator');
    await until('the set-up dialog', () => run(dialogOpen));
    await click('Send code');
    await until('the code', () => api.state.lastCode('wren@kivo.test', 'totp_bind'));
    await fill('Verification code', api.state.lastCode('wren@kivo.test', 'totp_bind'));
    await click('Continue', 'form button[type=submit]');
    const secret = await until('the key', () => run(`return document.querySelector('[data-testid="totp-secret"]')?.textContent.trim();`));
    await until('the QR code', () => run(`const i = document.querySelector('[data-testid="totp-qr"]'); return !!i && i.complete && i.naturalWidth === 200;`));
    await shot('auth-totp-qr-en');
    await fill('Six-digit code', totpCode(secret));
    await click('Turn on', 'form button[type=submit]');
    await until('the backup codes', () => run(`return document.querySelectorAll('[data-testid="backup-codes"] li').length === 8;`));
    await click('Done', 'form button[type=submit]');
    await waitText('the authenticator on', pageText, /Authenticator\s+Enabled/);
    await shot('account-panel-totp-en');
    await run(`document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' })); return true;`);

    await run(`document.querySelector('button[aria-label="Account"]').click(); return true;`);
    await click('Sign out', '[role=menuitem]');
    await waitText('signed out', accountText, /Sign in/);
    assert.equal(await storedSession(), null);
  });

  it('a wrong password is refused in the server words', async () => {
    await signIn('wren@kivo.test', 'not-the-pass-1');
    await waitText('the error', messageText, /^Wrong account or password$/);
    await shot('auth-wrong-password-en');
    await run(`document.querySelector('button[aria-label="Close auth modal"]').click(); return true;`);
  });

  it('a sign-in survives a restart through the keyring; sign-out clears it', async () => {
    await signIn('wren@kivo.test', 'wren-pass-1');
    await waitText('signed in', accountText, /Wren Window/);
    const stored = await storedSession();
    assert.equal(typeof stored.token, 'string');
    assert.equal(await run(`return JSON.stringify({ ...localStorage }).includes(${JSON.stringify(stored.token)});`), false);

    await quitProgram();
    await startProgram();
    await waitText('the restored user', accountText, /Wren Window/);
    assert.equal(api.state.sessionUser(stored.token)?.email, 'wren@kivo.test');

    await run(`document.querySelector('button[aria-label="Account"]').click(); return true;`);
    await click('Sign out', '[role=menuitem]');
    await waitText('signed out', accountText, /Sign in/);
    assert.equal(await storedSession(), null);
    await quitProgram();
    await startProgram();
    await sleep(1000);
    assert.match(await run(accountText), /Sign in/);
  });

  it('offline at start keeps the last known user; a disabled account is signed out with the notice', async () => {
    await signIn('member@kivo.test', 'member-pass-1');
    await waitText('signed in', accountText, /Mira Member/);
    // The server changes only while the program is closed, so no late
    // request of the last run sees the new state.
    await quitProgram();
    api.state.inject('GET', '/api/v1/auth/me', { status: 503 });
    await startProgram();
    await waitText('the cached user', accountText, /Mira Member/);

    await quitProgram();
    api.state.clearFaults();
    api.state.users.get('u-member').disabled = true;
    await startProgram();
    await waitText('the disabled notice', messageText, /^This account has been disabled\.$/);
    assert.equal(await storedSession(), null);
    assert.match(await run(accountText), /Sign in/);
    await shot('auth-disabled-en');
    api.state.users.get('u-member').disabled = false;
  });

  it('the dialog and the account panel in Chinese', async () => {
    await run(`document.querySelector('button[aria-label="Close auth modal"]')?.click(); return true;`);
    await run(`localStorage.setItem('kivo_lang', 'zh'); location.reload(); return true;`);
    await until('the shell in Chinese', () =>
      run(`return !document.querySelector('[data-testid="boot-overlay"]') && document.body.innerText.includes('点击登录');`));
    await click('点击登录', '[data-testid="account-button"] span');
    await until('the sign-in dialog', () => run(dialogOpen));
    await fill('邮箱或手机号', 'admin@kivo.test');
    await fill('密码', 'admin-pass-1');
    await shot('auth-login-zh');
    await click('登录', 'form button[type=submit]');
    await waitText('signed in', accountText, /Kivo Admin/);
    await run(`document.querySelector('button[aria-label="账号"]').click(); return true;`);
    await until('the account menu', () => run(`return !!document.querySelector('[role=menu]');`));
    await run(`document.querySelector('[role=menuitem]').click(); return true;`);
    await waitText('the security card', pageText, /账号找回/);
    await shot('account-panel-zh');
    await run(`document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' })); return true;`);
    await run(`document.querySelector('button[aria-label="账号"]').click(); return true;`);
    await click('退出登录', '[role=menuitem]');
    await waitText('signed out', accountText, /登录/);
    await run(`localStorage.setItem('kivo_lang', 'en'); return true;`);
    assert.equal(await storedSession(), null);
  });
});
