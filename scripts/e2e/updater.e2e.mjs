// The self-update in the real program window: a copy of the program in a
// temp folder refuses every bad release from the stand-in's feed (leaving
// its file byte for byte as it was), then installs the newer test build,
// restarts into it and comes back up showing the new version.
// Run with node --test; the suite script asks for a JUnit report.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';

import { releaseTestKey } from '../../tests/fakes/api-server/minisign.mjs';
import { MANIFEST_PATH, publishRelease, withdrawRelease } from '../../tests/fakes/api-server/routes/releases.mjs';
import { startApiServer } from '../../tests/fakes/api-server/server.mjs';
import { stayHome } from './program-folders.mjs';
import { settledScript } from './program-window.mjs';
import { Session, sleep, startDriver, startXvfb, stopAll, until } from './webdriver.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const build = process.env.KIVO_BUILD_DIR || path.join(root, 'build/debug');
const binary = process.env.KIVO_BINARY || path.join(build, 'kivo-plugin-manager');
const nextBuild = path.join(build, 'tests/fakes/kivo-plugin-manager-next');
const results = process.env.KIVO_RESULTS || path.join(root, 'build/test-results');

const shellOp = (op, args = {}) =>
  `return await window.webkit.messageHandlers.kivo.postMessage({type: 'shell', op: ${JSON.stringify(op)}, args: ${JSON.stringify(args)}});`;
// The operation's rejection text, or "resolved: <value>".
const shellOpOutcome = (op, args = {}) => `
  try { return 'resolved: ' + JSON.stringify(await window.webkit.messageHandlers.kivo.postMessage({type: 'shell', op: ${JSON.stringify(op)}, args: ${JSON.stringify(args)}})); }
  catch (error) { return String(error); }`;
// Clicks the first element matching `css` whose text is `text`.
const click = (css, text) => `
  const el = [...document.querySelectorAll(${JSON.stringify(css)})].find((e) => e.textContent.trim() === ${JSON.stringify(text)});
  if (!el) throw new Error('no ' + ${JSON.stringify(`${css} "${text}"`)});
  el.click();
  return true;`;
const sha256 = (file) => createHash('sha256').update(fs.readFileSync(file)).digest('hex');

// The process whose program file is `file` (the driver started it; after the
// restart the same process runs the new build).
function processOf(file) {
  for (const pid of fs.readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    try {
      if (fs.readlinkSync(`/proc/${pid}/exe`) === file) return Number(pid);
    } catch {}
  }
  return null;
}

describe('self-update in the program window', () => {
  let api;
  let driver;
  let session;
  let tmp;
  let program;
  let env;
  let originalHash;

  const shotInto = async (name) => {
    await session.run(settledScript);
    fs.mkdirSync(results, { recursive: true });
    fs.writeFileSync(path.join(results, `${name}.png`), await session.screenshot());
  };

  before(async () => {
    tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'kivo-update-e2e-'));
    fs.chmodSync(tmp, 0o700);
    for (const dir of ['app', 'data', 'runtime']) fs.mkdirSync(path.join(tmp, dir));
    fs.chmodSync(path.join(tmp, 'runtime'), 0o700);
    program = path.join(tmp, 'app', 'kivo-plugin-manager');
    fs.copyFileSync(binary, program);
    fs.chmodSync(program, 0o755);
    originalHash = sha256(program);

    api = await startApiServer();
    const display = await startXvfb();
    env = {
      ...process.env,
      ...(await stayHome()),
      DISPLAY: display,
      XDG_RUNTIME_DIR: path.join(tmp, 'runtime'),
      XDG_DATA_HOME: path.join(tmp, 'data'),
      NO_AT_BRIDGE: '1',
      KIVO_API_BASE_URL: api.origin,
      KIVO_UPDATER_ENDPOINT: `${api.origin}${MANIFEST_PATH}`,
      KIVO_UPDATER_PUBKEY: releaseTestKey().configuredKey,
    };
    driver = await startDriver(env);
    session = await Session.create(driver, program, ['--automation']);
    await until('the page', () => session.run(`return !!window.__KIVO__;`));
  });

  after(async () => {
    if (session) await session.delete().catch(() => {});
    const pid = program && processOf(program);
    if (pid) process.kill(pid, 'SIGTERM');
    try {
      await stopAll();
    } finally {
      await api?.close();
      if (tmp) fs.rmSync(tmp, { recursive: true, force: true });
    }
  });

  it('answers "up to date" while the feed has nothing newer', async () => {
    publishRelease(api.state, { version: '0.2.8', bytes: Buffer.from('same version') });
    assert.equal(await session.run(shellOp('updater:check')), null);
    publishRelease(api.state, { version: '0.2.7', file: nextBuild });
    assert.equal(await session.run(shellOp('updater:check')), null);
    assert.match(
      await session.run(shellOpOutcome('updater:download_and_install', { version: '0.2.7' })),
      /version 0\.2\.7 was not offered/,
    );
    withdrawRelease(api.state);
    assert.match(await session.run(shellOpOutcome('updater:check')), /404/);
    assert.equal(sha256(program), originalHash);
  });

  for (const [fault, expected] of [
    ['bad-signature', /not installed: the signature does not match the downloaded file/],
    ['other-key', /not installed: the signature was made with another key/],
    ['truncated', /ended early|transfer closed|partial/i],
  ]) {
    it(`refuses a release with a ${fault} and leaves the program file as it was`, async () => {
      publishRelease(api.state, { version: '0.2.9', file: nextBuild, fault });
      const offer = await session.run(shellOp('updater:check'));
      assert.equal(offer.version, '0.2.9');
      const outcome = await session.run(shellOpOutcome('updater:download_and_install', { version: '0.2.9' }));
      assert.doesNotMatch(outcome, /^resolved/);
      assert.match(outcome, expected);
      assert.equal(sha256(program), originalHash);
      assert.deepEqual(fs.readdirSync(path.dirname(program)), ['kivo-plugin-manager'], 'no staged file left behind');
    });
  }

  it('refuses a newer release without a build for this platform', async () => {
    publishRelease(api.state, { version: '0.2.9', file: nextBuild, fault: 'no-platform' });
    assert.match(await session.run(shellOpOutcome('updater:check')), /linux-x86_64/);
    assert.equal(sha256(program), originalHash);
  });

  it('prompts after a signed-in start and shows why a failing download was refused', async () => {
    const login = await fetch(`${api.origin}/api/v1/auth/login`, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify({ identifier: 'member@kivo.test', password: 'member-pass-1', remember: true }),
    }).then((r) => r.json());
    await session.run(
      `return await window.webkit.messageHandlers.kivo.postMessage({type: 'invoke', cmd: 'save_auth_token', args: {token: {token: arguments[0], expiresAt: Date.now() + 3600000}}});`,
      login.token,
    );
    publishRelease(api.state, { version: '0.2.9', notes: 'Faster scans.\nClearer errors.', file: nextBuild, fault: 'truncated' });
    await session.run(`location.reload(); return true;`);
    await until('the update prompt', () => session.run(`return !!document.querySelector('[data-update-phase="prompt"]');`));
    await shotInto('e2e-update-prompt-en');
    await session.run(click('button', 'Download & Restart'));
    const reason = await until('the failure', () =>
      session.run(`return document.querySelector('[data-update-phase="error"] [role=alert]')?.textContent ?? '';`));
    assert.match(reason, /ended early|transfer closed|partial/i);
    assert.equal(sha256(program), originalHash);
    await shotInto('e2e-update-failed-en');
    await session.run(click('button', 'Close'));
  });

  it('installs through the prompt, restarts into the new build and comes back up with the new version', async () => {
    publishRelease(api.state, { version: '0.2.9', notes: 'Test release', file: nextBuild });
    const pid = processOf(program);
    assert.ok(pid, 'the program is running');
    // The settings button's forced check finds the release and prompts.
    await session.run(`document.querySelector('button[aria-label="Account"]').click(); return true;`);
    await session.run(click('[role=menuitem]', 'Settings'));
    await until('the settings screen', () => session.run(`return !!document.querySelector('[role=dialog][aria-label="Settings"]');`));
    await session.run(click('button', 'Check for updates'));
    await until('the update prompt', () => session.run(`return !!document.querySelector('[data-update-phase="prompt"]');`));
    // The page installs and asks the shell to restart; the same process then
    // runs the new build and its window comes back.
    await session.run(click('button', 'Download & Restart')).catch(() => {});
    await until('the new program file', () => sha256(program) === sha256(nextBuild));
    assert.equal(fs.statSync(program).mode & 0o777, 0o755);
    await until('the restarted program window', () => {
      try {
        return execFileSync('xdotool', ['search', '--onlyvisible', '--pid', String(pid), '--name', '^kivotek$'], { env, encoding: 'utf8' }).trim();
      } catch {
        return '';
      }
    });
    assert.equal(processOf(program), pid);
    await sleep(1000);

    // A fresh session (from a driver of its own: the first one still counts
    // its lost session) on the updated program file shows the new version.
    session = null;
    process.kill(pid, 'SIGTERM');
    await until('the restarted program to end', () => processOf(program) === null);
    session = await Session.create(await startDriver(env), program, ['--automation']);
    assert.equal(await session.run(shellOp('app:version')), '0.2.9');
    const footer = await until('the version in the page', () =>
      session.run(`return [...document.querySelectorAll('p')].map((p) => p.textContent).find((t) => t.includes('kivotek v0.2.9')) || '';`));
    assert.match(footer, /v0\.2\.9/);
  });

  it('shows the settings and support screens of the new build in both languages', async () => {
    await until('the shell without its intro', () => session.run(`return !document.querySelector('[data-testid="boot-overlay"]');`));
    await session.run(`document.querySelector('button[aria-label="Account"]').click(); return true;`);
    await session.run(click('[role=menuitem]', 'Settings'));
    await until('the version in settings', () => session.run(`return document.querySelector('[data-testid="current-version"]')?.textContent === 'v0.2.9';`));
    await shotInto('e2e-settings-en');
    await session.run(`document.querySelector('[role=radio][data-lang=zh]').click(); return true;`);
    await until('the Chinese settings', () => session.run(`return !!document.querySelector('[role=dialog][aria-label="设置"]');`));
    await shotInto('e2e-settings-zh');
    await session.run(`document.querySelector('[role=dialog] button[aria-label="关闭设置"]').click(); return true;`);
    await session.run(`document.querySelector('button[aria-label="Account"], button[aria-label="账号"]').click(); return true;`);
    await session.run(`[...document.querySelectorAll('[role=menuitem]')].find((e) => /支持|Support/.test(e.textContent)).click(); return true;`);
    const id = await until('the support id', () => session.run(`return document.querySelector('[data-testid="support-id"]')?.textContent ?? '';`));
    assert.match(id, /^KIVO-[0-9A-F]+-[0-9A-F]+-LOCAL$/);
    await shotInto('e2e-support-zh');
  });
});
