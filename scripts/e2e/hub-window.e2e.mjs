// The Hub inside the real program window (WebKitGTK under its own Xvfb,
// driven through WebKitWebDriver) with the stand-in API server and the
// stand-in video site: server posts merged with the built-in ones, and a
// video post that plays through the native loopback media server, loops at
// its end cut and seeks. Screenshots in English and Chinese.
// Run with node --test; the suite script asks for a JUnit report.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';

import { startApiServer } from '../../tests/fakes/api-server/server.mjs';
import { defaultContentEntries } from '../../tests/fakes/api-server/routes/content-fixtures.mjs';
import { programFolders } from './program-folders.mjs';
import { endRun, results, waitForShell } from './program-window.mjs';
import { Session, startDriver, startXvfb, track, until } from './webdriver.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const binary = process.env.KIVO_BINARY || path.join(root, 'build/debug/kivo-plugin-manager');
const site = path.join(root, 'tests/fakes/video-site');
const seedUsers = JSON.parse(fs.readFileSync(path.join(root, 'tests/fakes/api-server/seed.json'), 'utf8')).users;

// The clip is the only feature story, so the rotator never moves it away:
// the grain study and the built-in feature post (through a server entry of
// its id, whose placements win) go to other slots.
function entries() {
  const list = defaultContentEntries().map((e) =>
    e.slug === 'server-grain-study' ? { ...e, placements: { 'hub card 2': { active: true } } } : e,
  );
  list.push({
    ...list.find((e) => e.slug === 'server-support-folders'),
    id: 'ce-built-in',
    slug: 'resolve-toolkit',
    title: 'Film Look Creator: a repeatable film workflow',
    placements: { 'hub card 1': { active: true } },
  });
  return list;
}

async function startVideoSite(dir, clip) {
  execFileSync('bash', [path.join(site, 'make-certs.sh'), dir]);
  const child = track(
    spawn('node', [path.join(site, 'server.mjs'), path.join(dir, 'site.key'), path.join(dir, 'site.pem'), clip], {
      stdio: ['ignore', 'pipe', 'inherit'],
    }),
    'video site',
  );
  const line = await new Promise((resolve, reject) => {
    let text = '';
    child.stdout.on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve(text.split('\n')[0]);
    });
    child.once('exit', (code) => reject(new Error(`video site ended with ${code}`)));
  });
  return JSON.parse(line).port;
}

const current = `document.querySelector('.hub-feature .hub-stage[data-current]')`;
const frames = `await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));`;

describe('the Hub in the program window', () => {
  let session;
  let runtime;
  let api;
  let clipBytes;

  before(async () => {
    const folders = programFolders('kivo-hub-e2e-');
    runtime = folders.runtime;
    const clip = path.join(runtime, 'clip.mp4');
    execFileSync('bash', [path.join(site, 'make-clip.sh'), clip]);
    clipBytes = fs.readFileSync(clip);
    const port = await startVideoSite(runtime, clip);
    api = await startApiServer({ seed: { users: seedUsers, contentEntries: entries() } });
    const display = await startXvfb();
    const hosts = ['api.kivo-video.test', 'cn1.media.kivo-video.test'];
    const env = await folders.env(display, {
      KIVO_API_BASE_URL: api.origin,
      KIVO_VIDEO_API_ORIGIN: `https://api.kivo-video.test:${port}`,
      KIVO_VIDEO_SITE_ORIGIN: 'https://www.kivo-video.test',
      KIVO_ALLOWED_MEDIA_DOMAIN: 'media.kivo-video.test',
      KIVO_VIDEO_CA_FILE: path.join(runtime, 'ca.pem'),
      KIVO_VIDEO_RESOLVE: hosts.map((h) => `${h}:${port}:127.0.0.1`).join(','),
    });
    session = await Session.create(await startDriver(env), binary, ['--automation']);
    await waitForShell(session);
  });

  after(() => endRun({ session, api, folders: [runtime] }));

  it('shows the server posts ahead of the built-in ones', async () => {
    await until('the server posts', () => session.run(`return !!document.querySelector('.hub-feature [data-story-id="server-night-city-clip"]');`));
    const latest = await session.run(`return [...document.querySelectorAll('.hub-latest .hub-story-card')].map((c) => c.dataset.storyId);`);
    assert.equal(latest[0], 'server-grain-study');
    assert.ok(latest.includes('creator-workflow-pack'));
  });

  it('plays the video post through the loopback server, loops it at its end cut and seeks', async () => {
    const src = await until('the loopback address', () =>
      session.run(`return ${current}.querySelector('video')?.getAttribute('src') ?? null;`));
    assert.match(src, /^http:\/\/127\.0\.0\.1:\d+\/media\/[^?]+\?token=/);
    await session.run(`const v = ${current}.querySelector('video');
      window.__times = [];
      v.addEventListener('timeupdate', () => window.__times.push(v.currentTime));
      return true;`);
    await until('playback', () => session.run(`return ${current}.querySelector('.hub-video').dataset.phase === 'playing' && ${current}.querySelector('video').currentTime > 0.5;`));
    fs.mkdirSync(results, { recursive: true });
    await session.run(frames);
    fs.writeFileSync(path.join(results, 'e2e-hub-video-en.png'), await session.screenshot());

    // A 6 s post with a 6 s clip is cut at 4.8 s and starts again.
    await until('the loop at the end cut', async () =>
      session.run(`return window.__times.some((t, i) => i > 0 && t < 1 && window.__times[i - 1] > 4.3);`)).catch(async (error) => {
      const trace = await session.run(`const v = ${current}.querySelector('video'); return { times: window.__times.slice(-40), phase: ${current}.querySelector('.hub-video').dataset.phase, duration: v.duration, paused: v.paused, ended: v.ended, readyState: v.readyState, networkState: v.networkState, buffered: v.buffered.length ? [v.buffered.start(0), v.buffered.end(v.buffered.length - 1)] : [] };`);
      throw new Error(`${error.message}: ${JSON.stringify(trace)}`);
    });
    const highest = await session.run(`return Math.max(...window.__times);`);
    assert.ok(highest < 5.5, `played past the cut: ${highest}`);

    const seeked = await session.run(`const v = ${current}.querySelector('video');
      await new Promise((ok) => { v.addEventListener('seeked', ok, { once: true }); v.currentTime = 3.5; });
      return v.currentTime;`);
    assert.ok(seeked >= 3 && seeked < 4.3, `seeked to ${seeked}`);
    await until('playback after the seek', () => session.run(`const v = ${current}.querySelector('video'); return !v.paused && v.currentTime > ${seeked} + 0.2;`));

    // The loopback server answers byte ranges with 206 and the clip's own bytes.
    const reply = await fetch(src, { headers: { Range: 'bytes=1000-1999' } });
    assert.equal(reply.status, 206);
    assert.equal(reply.headers.get('content-range'), `bytes 1000-1999/${clipBytes.length}`);
    assert.deepEqual(Buffer.from(await reply.arrayBuffer()), clipBytes.subarray(1000, 2000));
  });

  it('shows the Hub in Chinese', async () => {
    await session.run(`window.__KIVO__.dispatch('sync:lang-changed', 'zh'); return true;`);
    await until('the Chinese Hub', () => session.run(`return document.querySelector('.hub-latest')?.getAttribute('aria-label') === '最新笔记';`));
    await session.run(frames);
    fs.writeFileSync(path.join(results, 'e2e-hub-zh.png'), await session.screenshot());
  });
});
