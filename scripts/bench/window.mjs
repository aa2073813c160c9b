// The program's window against the minimal WebKitGTK window of
// scripts/bench/memory, one after the other on one private Xvfb display
// recorded 30 times a second:
// - start to the first drawn text: from the process start to the first
//   frame with the page's text drawn (the minimal window: its dark text on
//   white; the program: its page's light text or logo on the dark
//   background), and the ratio (goal: at most 1.5); also the program's
//   first frame mostly in its page's dark background (no goal: the shell
//   paints that colour before any content);
// - start to the first catalogue card: the program started as a user would
//   go straight to the Market (its tab clicked as soon as it can be), from
//   the process start to the first card of the catalogue laid out (no goal);
// - white before the page: the whitest frame of the program's window before
//   its page shows (goal: none, its background is the page's);
// - idle: the share of 10 s the page's main thread (the web process's main
//   thread) spends on the CPU once the window has settled on the Market
//   with the stand-in's demo catalogue, beside the minimal window's
//   (goal: under 2%), and the whole web process's share (paint threads too);
// - spinner: the whole web process's share of 5 s while a turning mark shows
//   (the Market's refresh mark while the stand-in holds the catalogue's
//   reload: the same animation as a loading toast's; goal: under 5% of a
//   core beside idle).
// Exits 1 when a goal is missed. Run through scripts/bench/window.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { startApiServer } from '../../tests/fakes/api-server/server.mjs';
import { programFolders } from '../e2e/program-folders.mjs';
import { clickScript, Session, sleep, startDriver, stopAll, track, until } from '../e2e/webdriver.mjs';
import { HZ, parentOf, processTicks, startedAt, ticks, webProcessOn } from './web-process.mjs';
import { benchPlaces } from './places.mjs';

const [binary, minimal] = process.argv.slice(2);
const W = 480;
const H = 270;
const FRAME = W * H * 3;
const IDLE_MS = 10_000;
const SPINNER_MS = 5_000;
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


/** The share of `ms` a web process's main thread and the whole process spent on the CPU. */
async function cpuShares(web, ms = IDLE_MS) {
  const before = [ticks(web), processTicks(web)];
  const t = performance.now();
  await sleep(ms);
  const s = (performance.now() - t) / 1000;
  return { main: (ticks(web) - before[0]) / HZ / s, all: (processTicks(web) - before[1]) / HZ / s };
}

function start(name, file, env) {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), `kivo-window-${name}-`));
  const child = track(spawn(file, [], { env: { XDG_CACHE_HOME: home, XDG_CONFIG_HOME: home, ...env, DISPLAY: display, NO_AT_BRIDGE: '1' }, stdio: 'ignore' }), name);
  return { child, t0: performance.now(), cleanup: () => fs.rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 }) };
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
  const baseIdle = await cpuShares(webProcessOf(base.child.pid));
  await stop(base);

  const prog = start('program', binary, await folders.env(display, { ...places.env, KIVO_API_BASE_URL: api.origin }));
  const progShown = await watch(prog.t0, (l) => l.dark > 0.5);
  const progPainted = await watch(prog.t0, (l) => l.bright > 0.002);
  await stop(prog);

  // The program once more, driven to the Market as a user clicks its tab as
  // soon as it can, to its first card; then left alone there.
  session = await Session.create(await startDriver(await folders.env(display, { ...places.env, KIVO_API_BASE_URL: api.origin })), binary, ['--automation']);
  const web = webProcessOn(display);
  const programStart = startedAt(parentOf(web));
  await until('the Market tab clicked', () => session.run(clickScript('button, [role="tab"]', 'Market')));
  // The page's own clock, in ms since the epoch, when a card is laid out.
  const cardAt = await until('the first catalogue card', () => session.run(`
    const card = document.querySelector('.m10-surface-active [data-testid="plugin-card"]');
    return card && card.getBoundingClientRect().height > 0 ? performance.timeOrigin + performance.now() : null;`));
  const firstCardMs = cardAt - programStart;
  await until('the Market', () => session.run(`return !!document.querySelector('.m10-surface-active [data-testid="market"][aria-busy="false"]');`), 60_000);
  await sleep(INTRO_MS + SETTLE_MS);
  const progIdle = await cpuShares(web);

  // A turning mark: the Market's refresh mark (the same turning mark as a
  // loading toast's) while the stand-in holds the catalogue's reload.
  const release = api.state.inject('GET', '/api/v1/plugins', { delayMs: 60_000, times: 1 });
  await session.run(clickScript('.m10-surface-active [data-testid="market"] button[aria-label="Refresh catalog"]', ''));
  await until('the turning mark', () => session.run(`return !!document.querySelector('.m10-surface-active [data-testid="market"] .animate-spin');`));
  await sleep(1_000);
  const spinner = await cpuShares(web, SPINNER_MS);
  const spinnerShown = await session.run(`return !!document.querySelector('.m10-surface-active [data-testid="market"] .animate-spin');`);
  release();

  const load = os.loadavg()[0].toFixed(1);
  const ms = (x) => `${Math.round(x)} ms`.padStart(8);
  const pct = (x) => `${(x * 100).toFixed(1)}%`.padStart(8);
  console.log(`load average at the end: ${load} on ${os.cpus().length} cores`);
  console.log(`${''.padEnd(34)} ${'program'.padStart(8)} ${'minimal'.padStart(8)}`);
  console.log(`${'start to the first drawn text'.padEnd(34)} ${ms(progPainted.ms)} ${ms(baseShown.ms)}`);
  console.log(`${'start to the dark background'.padEnd(34)} ${ms(progShown.ms)} ${''.padStart(8)}`);
  console.log(`${'start to the first catalogue card'.padEnd(34)} ${ms(firstCardMs)} ${''.padStart(8)}`);
  console.log(`${'page main thread busy when idle'.padEnd(34)} ${pct(progIdle.main)} ${pct(baseIdle.main)}`);
  console.log(`${'web process busy when idle'.padEnd(34)} ${pct(progIdle.all)} ${pct(baseIdle.all)}`);
  console.log(`${'web process busy, turning mark'.padEnd(34)} ${pct(spinner.all)} ${''.padStart(8)}`);
  const whitest = Math.max(progShown.whitest, progPainted.whitest);
  const textRatio = progPainted.ms / baseShown.ms;
  const spinnerCost = spinner.all - progIdle.all;
  console.log(`whitest program frame before its page: ${pct(whitest)} of the window white (goal: 0)`);
  console.log(`ratio program / minimal, start to the first drawn text: ${textRatio.toFixed(2)} (goal: at most 1.5)`);
  console.log(`idle main thread busy: ${(progIdle.main * 100).toFixed(1)}% (goal: under 2%)`);
  console.log(`spinner's cost: ${(spinnerCost * 100).toFixed(1)}% of a core (goal: under 5%)${spinnerShown ? '' : ' (the toast had gone before the end: not measured whole)'}`);
  if (textRatio > 1.5 || whitest > 0 || progIdle.main >= 0.02 || spinnerCost >= 0.05 || !spinnerShown) process.exitCode = 1;
} finally {
  if (session) await session.delete().catch(() => {});
  await stopAll();
  await api.close();
  folders.remove();
}
