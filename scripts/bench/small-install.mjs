// A small plugin installed from its Market card in the real program window,
// signed in against the stand-in API server's demo catalogue: the time from
// the click on Install to the card offering Remove (the installed state, its
// record then on disk), timed in the page, beside curl fetching the same
// package from the stand-in plus cp copying it into the grading
// application's folder: timed by one shell around the two alone (no start
// of the shell itself counted), the best of several runs. Also the share of
// the install the page's main thread spent on the CPU. Goals: at most 10x
// the anchor, and under 1 s on an idle machine (the machine counts as idle
// below a load of one per core); exits 1 on a miss. Run through
// scripts/bench/small-install; with KIVO_BENCH_CALLS=1 it also lists the
// native calls of each install.
import { execFile as execFileCb } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';

import { startApiServer } from '../../tests/fakes/api-server/server.mjs';
import { programFolders } from '../e2e/program-folders.mjs';
import { signInAs, waitForShell } from '../e2e/program-window.mjs';
import { Session, clickScript, invokeScript, startDriver, stopAll, until } from '../e2e/webdriver.mjs';
import { benchPlaces } from './places.mjs';
import { HZ, ticks, webProcessOn } from './web-process.mjs';

// The stand-in serves from this process: curl must not block its event loop.
const execFile = promisify(execFileCb);
const [binary] = process.argv.slice(2);
/** The small DCTL package first (the goal's case), then a LUT package. */
const PLUGINS = [
  ['film-look', 'pkg-film-look-dctl', 'LUT'],
  ['teal-orange', 'pkg-teal-orange-lut', 'LUT'],
];
const ANCHOR_RUNS = 5;

const card = (id) => `document.querySelector('[data-plugin-id="${id}"]')`;
/**
 * In the page: clicks the card's Install and notes, in window.__installed,
 * the ms until the card's first button reads Remove. Returns at once, so no
 * WebDriver call stays open during the install.
 */
const clickInstall = (id) => `
  const first = () => ${card(id)}?.querySelector('button')?.textContent.trim();
  const install = [...${card(id)}.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Install');
  if (!install) throw new Error('no Install on ${id}: ' + first());
  window.__installed = null;
  const t0 = (window.__t0 = performance.now());
  // The card may be drawn anew while it installs: looked up at each change.
  const observer = new MutationObserver(() => {
    if (first() !== 'Remove') return;
    observer.disconnect();
    window.__installed = performance.now() - t0;
  });
  observer.observe(document.body, { subtree: true, childList: true, characterData: true });
  window.__calls = [];
  const handler = window.webkit.messageHandlers.kivo;
  if (!handler.__timed) {
    const post = handler.postMessage.bind(handler);
    handler.postMessage = (message) => {
      const call = { name: message.cmd || message.op, at: performance.now() - window.__t0 };
      window.__calls.push(call);
      const reply = post(message);
      reply.finally(() => (call.ms = performance.now() - window.__t0 - call.at)).catch(() => undefined);
      return reply;
    };
    handler.__timed = true;
  }
  install.click();
  return true;`;

/**
 * curl fetching the package from the stand-in, then cp copying it into the
 * folder, timed inside one shell (its own start not counted): the best of a
 * few runs.
 */
async function anchor(api, token, pkg, folders, dir) {
  const out = path.join(folders.runtime, 'tmp', `${pkg}.zip`);
  const script = 'start=$EPOCHREALTIME; curl -sf -o "$1" -H "$2" "$3" && cp "$1" "$4" || exit 1; end=$EPOCHREALTIME; echo "$start $end"';
  let best = Infinity;
  for (let i = 0; i < ANCHOR_RUNS; i++) {
    const { stdout } = await execFile('bash', ['-c', script, 'anchor', out, `Authorization: Bearer ${token}`,
      `${api.origin}/api/v1/packages/${pkg}/download`, path.join(folders.resolveDir, dir, `anchor-${pkg}.zip`)]);
    const [start, end] = stdout.trim().split(' ').map(Number);
    best = Math.min(best, (end - start) * 1000);
  }
  return { anchorMs: best, bytes: fs.statSync(out).size };
}

const api = await startApiServer();
const folders = programFolders('kivo-small-install-bench-');
let session;
try {
  for (const dir of ['LUT', 'PowerGrades']) fs.mkdirSync(path.join(folders.resolveDir, dir));
  const places = await benchPlaces('small-install');
  const display = places.display;
  session = await Session.create(await startDriver(await folders.env(display, { ...places.env, KIVO_API_BASE_URL: api.origin })), binary, ['--automation']);
  const run = (script) => session.run(script);
  await waitForShell(session);
  await run(invokeScript('clear_auth_token'));
  await signInAs(session, 'member@kivo.test', 'member-pass-1', 'Mira');
  await run(clickScript('[role=tab]', 'Market'));
  await until('the demo catalogue', () => run(`return document.querySelectorAll('[data-testid="plugin-card"]').length > 0;`));
  const web = webProcessOn(display);
  const token = api.state.openSession('u-member');
  const manifest = path.join(folders.dataRoot, 'manifest.json');

  const rows = [];
  for (const [id, pkg, dir] of PLUGINS) {
    const before = ticks(web);
    await run(clickInstall(id));
    const ms = await until(`${id} installed`, () => run(`return window.__installed;`));
    const busy = (ticks(web) - before) / HZ / (ms / 1000);
    const record = JSON.parse(fs.readFileSync(manifest, 'utf8')).installations.find((r) => r.pluginId === id);
    if (record?.status !== 'installed') throw new Error(`${id}: no installed record on disk once the card offers Remove`);
    rows.push({ id, ms, busy, ...(await anchor(api, token, pkg, folders, dir)) });
    if (process.env.KIVO_BENCH_CALLS) {
      for (const c of await run(`return window.__calls;`)) console.log(`  ${id} ${c.at.toFixed(0).padStart(6)} ms +${(c.ms ?? NaN).toFixed(0).padStart(4)} ${c.name}`);
    }
  }

  const load = os.loadavg()[0];
  const idle = load < os.cpus().length;
  console.log(`load average at the end: ${load.toFixed(1)} on ${os.cpus().length} cores (${idle ? 'idle' : 'busy'})`);
  for (const r of rows) {
    console.log(
      `${r.id} (${r.bytes}-byte package): click to installed ${Math.round(r.ms)} ms, curl + cp ${r.anchorMs.toFixed(1)} ms, ` +
        `ratio ${(r.ms / r.anchorMs).toFixed(1)} (goal: at most 10; under 1000 ms idle); page main thread busy ${(r.busy * 100).toFixed(0)}% of it`,
    );
  }
  // The goal's case is the small DCTL package.
  const [first] = rows;
  if (first.ms > 10 * first.anchorMs || (idle && first.ms >= 1000)) process.exitCode = 1;
} finally {
  if (session) await session.delete().catch(() => {});
  await stopAll();
  await api.close();
  folders.remove();
}
