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
    await session.run(`await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))); return true;`);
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
    await until('the page', () => session.run(`return !!window.__KIVO__;`), 15000);
  });

  after(async () => {
    if (session) await session.delete().catch(() => {});
    const pid = program && processOf(program);
    if (pid) process.kill(pid, 'SIGTERM');
    await stopAll();
    await api?.close();
    if (tmp) fs.rmSync(tmp, { recursive: true, force: true });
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

  it('installs the newer build, restarts into it and comes back up with the new version', async () => {
    publishRelease(api.state, { version: '0.2.9', notes: 'Test release', file: nextBuild });
    assert.equal(await session.run(`return document.title;`), 'KIVO Plugin Manager');
    const pid = processOf(program);
    assert.ok(pid, 'the program is running');
    const offer = await session.run(shellOp('updater:check'));
    assert.deepEqual(offer, { version: '0.2.9', currentVersion: '0.2.8', body: 'Test release', date: '2026-01-01T00:00:00Z' });

    const events = await session.run(`
      const seen = [];
      const stop = window.__KIVO__.listen('updater-download', (e) => seen.push(e.event));
      await window.webkit.messageHandlers.kivo.postMessage({type: 'shell', op: 'updater:download_and_install', args: {version: '0.2.9'}});
      await new Promise((r) => setTimeout(r, 200));
      stop();
      return seen;`);
    assert.equal(events[0], 'Started');
    assert.ok(events.includes('Progress'));
    assert.equal(events.at(-1), 'Finished');
    assert.equal(sha256(program), sha256(nextBuild));
    assert.equal(fs.statSync(program).mode & 0o777, 0o755);

    await session.run(`window.webkit.messageHandlers.kivo.postMessage({type: 'shell', op: 'process:restart'}); return true;`).catch(() => {});
    // The same process now runs the new build: its window comes back.
    await until('the restarted program window', () => {
      try {
        return execFileSync('xdotool', ['search', '--onlyvisible', '--pid', String(pid), '--name', '^kivotek$'], { env, encoding: 'utf8' }).trim();
      } catch {
        return '';
      }
    }, 20000);
    assert.equal(processOf(program), pid);
    await sleep(1000);

    // A fresh session (from a driver of its own: the first one still counts
    // its lost session) on the updated program file shows the new version.
    session = null;
    process.kill(pid, 'SIGTERM');
    await until('the restarted program to end', () => processOf(program) === null, 10000);
    session = await Session.create(await startDriver(env), program, ['--automation']);
    assert.equal(await session.run(shellOp('app:version')), '0.2.9');
    const footer = await until('the version in the page', () =>
      session.run(`return [...document.querySelectorAll('p')].map((p) => p.textContent).find((t) => t.includes('kivotek v0.2.9')) || '';`),
    15000);
    assert.match(footer, /v0\.2\.9/);
    await shotInto('e2e-updated-0.2.9');
  });
});
