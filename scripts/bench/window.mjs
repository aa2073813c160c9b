// The program's window against the minimal WebKitGTK window of
// scripts/bench/memory, one after the other on one private Xvfb display
// recorded 30 times a second:
// - start to a visible page: from the process start to the first frame
//   that shows the page (the minimal window: its text drawn; the program:
//   most of its window in the page's dark background), and the ratio
//   (goal: at most 1.5); also the program's first frame with its page's
//   light text or logo drawn (no goal);
// - white before the page: the whitest frame of the program's window before
//   its page shows (goal: none, its background is the page's);
// - idle: the share of 10 s the page's main thread (the web process's main
//   thread) spends on the CPU once the window has settled on the Market
//   with the stand-in's demo catalogue, beside the minimal window's
//   (goal: under 2%).
// Run through scripts/bench/window.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { startApiServer } from '../../tests/fakes/api-server/server.mjs';
import { programFolders } from '../e2e/program-folders.mjs';
import { clickScript, Session, sleep, startDriver, stopAll, track, until } from '../e2e/webdriver.mjs';
import { benchPlaces } from './places.mjs';
import { HZ, ticks, webProcessOn } from './web-process.mjs';

const [binary, minimal] = process.argv.slice(2);
const W = 480;
const H = 270;
const FRAME = W * H * 3;
const IDLE_MS = 10_000;
const SETTLE_MS = 5_000;
/** The start-up intro ends 8 s after it appears at the latest. */
const INTRO_MS = 9_000;

const places = await benchPlaces('window');
const display = places.display;

// What each frame shows, with its arrival time.
const frames = [];
const grab = track(
  spawn('ffmpeg', ['-loglevel', 'error', '-f', 'x11grab', '-draw_mouse', '0', '-framerate', '30', '-video_size', '1920x1080', '-i', display,
    '-vf', `scale=${W}:${H}:flags=area`, '-pix_fmt', 'rgb24', '-f', 'rawvideo', 'pipe:1'], { stdio: ['ignore', 'pipe', 'inherit'] }),
  'ffmpeg',
);
let pending = Buffer.alloc(0);
grab.stdout.on('data', (chunk) => {
  pending = Buffer.concat([pending, chunk]);
  while (pending.length >= FRAME) {
    frames.push({ at: performance.now(), look: look(pending.subarray(0, FRAME)) });
    pending = pending.subarray(FRAME);
  }
});

/** Shares of a frame's window pixels (all but the black root): white, dark, text-like (ink) and bright. */
function look(data) {
  let area = 0;
  let white = 0;
  let dark = 0;
  let ink = 0;
  let bright = 0;
  for (let i = 0; i < data.length; i += 3) {
    const [r, g, b] = [data[i], data[i + 1], data[i + 2]];
    if (r + g + b < 3) continue;
    area++;
    const y = (r + g + b) / 3;
    if (y > 240) white++;
    else if (y < 60) dark++;
    if (y < 200) ink++;
    if (y > 200) bright++;
  }
  return { area: area / (W * H), white: area ? white / area : 0, dark: area ? dark / area : 0, ink: area ? ink / area : 0, bright: area ? bright / area : 0 };
}

/** Waits for the frame that satisfies `shown`; answers its time from `t0` and the whitest window before it. */
async function watch(t0, shown, timeoutMs = 30_000) {
  let whitest = 0;
  let seen = frames.length;
  while (performance.now() - t0 < timeoutMs) {
    while (seen < frames.length) {
      const f = frames[seen++];
      if (f.at < t0) continue;
      const l = f.look;
      if (l.area > 0.05 && shown(l)) return { ms: f.at - t0, whitest };
      if (l.area > 0.05) whitest = Math.max(whitest, l.white);
    }
    await sleep(10);
  }
  throw new Error('the page never showed');
}

/** The process's web process (a child named WebKitWebProcess). */
function webProcessOf(pid) {
  const kids = fs.readFileSync(`/proc/${pid}/task/${pid}/children`, 'utf8').trim().split(/\s+/).filter(Boolean);
  for (const kid of kids) {
    const comm = fs.readFileSync(`/proc/${kid}/comm`, 'utf8');
    if (comm.startsWith('WebKitWebProces')) return Number(kid);
  }
  return null;
}


/** The share of IDLE_MS a web process's main thread spent on the CPU. */
async function idleShare(web) {
  const before = ticks(web);
  const t = performance.now();
  await sleep(IDLE_MS);
  return ((ticks(web) - before) / HZ) / ((performance.now() - t) / 1000);
}

function start(name, file, env) {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), `kivo-window-${name}-`));
  const child = track(spawn(file, [], { env: { XDG_CACHE_HOME: home, XDG_CONFIG_HOME: home, ...env, DISPLAY: display, NO_AT_BRIDGE: '1' }, stdio: 'ignore' }), name);
  return { child, t0: performance.now(), cleanup: () => fs.rmSync(home, { recursive: true, force: true }) };
}
async function stop(run) {
  process.kill(run.child.pid, 'SIGTERM');
  await new Promise((r) => (run.child.exitCode !== null ? r() : run.child.once('exit', r)));
  run.cleanup();
  await sleep(500);
}

const api = await startApiServer();
const folders = programFolders('kivo-window-bench-');
let session;
try {
  while (!frames.length) await sleep(20);

  const base = start('minimal', minimal, { ...process.env });
  const baseShown = await watch(base.t0, (l) => l.ink > 0.0005);
  await sleep(SETTLE_MS);
  const baseIdle = await idleShare(webProcessOf(base.child.pid));
  await stop(base);

  const prog = start('program', binary, await folders.env(display, { ...places.env, KIVO_API_BASE_URL: api.origin }));
  const progShown = await watch(prog.t0, (l) => l.dark > 0.5);
  const progPainted = await watch(prog.t0, (l) => l.bright > 0.002);
  await stop(prog);

  // Idle on the Market: the program once more, driven to the tab as a user
  // clicks it, then left alone.
  session = await Session.create(await startDriver(await folders.env(display, { ...places.env, KIVO_API_BASE_URL: api.origin })), binary, ['--automation']);
  await until('the page', () => session.run(`return document.readyState === 'complete';`), 60_000);
  await sleep(INTRO_MS);
  await session.run(clickScript('button, [role="tab"]', 'Market'));
  await until('the Market', () => session.run(`return !!document.querySelector('.m10-surface-active [data-testid="market"][aria-busy="false"]');`), 60_000);
  await sleep(SETTLE_MS);
  const progIdle = await idleShare(webProcessOn(display));

  const load = os.loadavg()[0].toFixed(1);
  const ms = (x) => `${Math.round(x)} ms`.padStart(8);
  const pct = (x) => `${(x * 100).toFixed(1)}%`.padStart(8);
  console.log(`load average at the end: ${load} on ${os.cpus().length} cores`);
  console.log(`${''.padEnd(34)} ${'program'.padStart(8)} ${'minimal'.padStart(8)}`);
  console.log(`${'start to a visible page'.padEnd(34)} ${ms(progShown.ms)} ${ms(baseShown.ms)}`);
  console.log(`${'start to the page painted'.padEnd(34)} ${ms(progPainted.ms)} ${ms(baseShown.ms)}`);
  console.log(`${'page main thread busy when idle'.padEnd(34)} ${pct(progIdle)} ${pct(baseIdle)}`);
  console.log(`whitest program frame before its page: ${pct(Math.max(progShown.whitest, progPainted.whitest))} of the window white (goal: 0)`);
  console.log(`ratio program / minimal, start to a visible page: ${(progShown.ms / baseShown.ms).toFixed(2)} (goal: at most 1.5)`);
  console.log(`idle main thread busy: ${(progIdle * 100).toFixed(1)}% (goal: under 2%)`);
} finally {
  if (session) await session.delete().catch(() => {});
  await stopAll();
  await api.close();
  folders.remove();
}
