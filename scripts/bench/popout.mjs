// The plugin detail popout, opened from a Market card's View in the real
// program window (the stand-in API server's demo catalogue), a few times:
// from the click to the popout's window mapped on the X display, to its page's
// first contentful paint, and to the detail drawn (its panel in the page and
// two frames painted; read by polling, so an upper bound). Goal: the page
// painted within 1 s of the click; exits 1 on a miss. Also, from the click to
// the detail drawn, how long the shared web process's main thread ran on a
// CPU and how long it waited, ready, for one: on a loaded machine the wait
// is where the spread comes from. Run through scripts/bench/popout.
import { execFile as execFileCb } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import { promisify } from 'node:util';

import { startApiServer } from '../../tests/fakes/api-server/server.mjs';
import { programFolders } from '../e2e/program-folders.mjs';
import { waitForShell } from '../e2e/program-window.mjs';
import { Session, clickScript, shellOpScript, sleep, startDriver, stopAll, until } from '../e2e/webdriver.mjs';
import { mainThreadSched, webProcessOn } from './web-process.mjs';
import { benchPlaces } from './places.mjs';

const execFile = promisify(execFileCb);
const [binary] = process.argv.slice(2);
const RUNS = Number(process.env.KIVO_BENCH_RUNS || 5);
const PLUGIN = { id: 'film-look', title: 'Film Look' };
const POPOUT = 'kivo-popout-plugin-detail';

const clickView = `
  const card = document.querySelector('[data-plugin-id="${PLUGIN.id}"]');
  const view = [...card.querySelectorAll('button')].find((b) => b.textContent.trim() === 'View');
  const at = Date.now();
  view.click();
  return at;`;
// In the popout: its first contentful paint, and the detail drawn.
const popoutTimes = `
  await new Promise((done) => {
    const check = () => (document.querySelector('[aria-label^="Details of"]') ? done() : setTimeout(check, 5));
    check();
  });
  await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
  const fcp = performance.getEntriesByType('paint').find((e) => e.name === 'first-contentful-paint');
  return { drawn: Date.now(), fcp: fcp ? performance.timeOrigin + fcp.startTime : null };`;

/** The time the popout's window shows on the display (xdotool, polled). */
async function mapped(display) {
  for (;;) {
    const found = await execFile('xdotool', ['search', '--onlyvisible', '--name', `^${PLUGIN.title}$`], { env: { ...process.env, DISPLAY: display } }).then(
      (r) => r.stdout.trim() !== '',
      () => false,
    );
    if (found) return Date.now();
    await sleep(5);
  }
}

/** The web processes of the program on `display`. */
function webProcessesOn(display) {
  return fs.readdirSync('/proc').filter((pid) => {
    try {
      return (
        /^\d+$/.test(pid) &&
        fs.readFileSync(`/proc/${pid}/comm`, 'utf8').startsWith('WebKitWebProces') &&
        fs.readFileSync(`/proc/${pid}/environ`, 'utf8').split('\0').includes(`DISPLAY=${display}`)
      );
    } catch {
      return false; // Gone meanwhile.
    }
  }).length;
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const api = await startApiServer();
const folders = programFolders('kivo-popout-bench-');
let session;
try {
  const places = await benchPlaces('popout');
  const display = places.display;
  session = await Session.create(await startDriver(await folders.env(display, { ...places.env, KIVO_API_BASE_URL: api.origin })), binary, ['--automation']);
  const run = (script) => session.run(script);
  await waitForShell(session);
  const main = await session.currentWindow();
  await run(clickScript('[role=tab]', 'Market'));
  await until('the demo catalogue', () => run(`return !!document.querySelector('[data-plugin-id="${PLUGIN.id}"]');`));

  const web = webProcessOn(display);
  const rows = [];
  for (let i = 0; i < RUNS; i++) {
    const shown = mapped(display);
    const before = mainThreadSched(web);
    const clicked = await run(clickView);
    const popout = await until('the popout', async () => (await session.windowHandles()).find((h) => h !== main));
    await session.switchToWindow(popout);
    const { drawn, fcp } = await run(popoutTimes);
    const after = mainThreadSched(web);
    await session.switchToWindow(main);
    rows.push({
      mapped: (await shown) - clicked,
      fcp: fcp === null ? NaN : fcp - clicked,
      drawn: drawn - clicked,
      ran: (after.run - before.run) / 1e6,
      waited: (after.wait - before.wait) / 1e6,
      processes: webProcessesOn(display),
    });
    await run(shellOpScript('window:close', { label: POPOUT }));
    await until('the popout closed', async () => (await session.windowHandles()).length === 1);
    await sleep(1000);
  }

  const ms = (x) => `${Number.isNaN(x) ? '-' : Math.round(x)} ms`.padStart(9);
  console.log(`load average at the end: ${os.loadavg()[0].toFixed(1)} on ${os.cpus().length} cores`);
  console.log(`${'run'.padEnd(6)} ${'mapped'.padStart(9)} ${'painted'.padStart(9)} ${'drawn'.padStart(9)} ${'ran'.padStart(9)} ${'waited'.padStart(9)}   (from the click on View; web main thread on a CPU, and ready waiting for one)`);
  rows.forEach((r, i) => console.log(`${String(i + 1).padEnd(6)} ${ms(r.mapped)} ${ms(r.fcp)} ${ms(r.drawn)} ${ms(r.ran)} ${ms(r.waited)}`));
  const painted = median(rows.map((r) => (Number.isNaN(r.fcp) ? r.drawn : r.fcp)));
  console.log(`median: mapped ${Math.round(median(rows.map((r) => r.mapped)))} ms, page painted ${Math.round(painted)} ms, detail drawn by ${Math.round(median(rows.map((r) => r.drawn)))} ms`);
  console.log(`web processes with the popout open: ${rows[0].processes} (1: it shares the main window's)`);
  console.log(`popout painted ${Math.round(painted)} ms after the click (goal: within 1000 ms)`);
  if (!(painted <= 1000)) process.exitCode = 1;
} finally {
  if (session) await session.delete().catch(() => {});
  await stopAll();
  await api.close();
  folders.remove();
}
