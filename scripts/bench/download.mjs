// A 200 MiB package downloaded and verified through the page's own code in
// the real program window (fetch, save_package_chunk through the bridge,
// calculate_sha256) against curl writing the same file and sha256sum, side
// by side in one run. Prints both times, the ratio and where the page's
// time goes. Run through scripts/bench/download.
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { randomBytes } from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { startApiServer } from '../../tests/fakes/api-server/server.mjs';
import { pageModuleScript } from '../e2e/page-bundle.mjs';
import { programFolders } from '../e2e/program-folders.mjs';
import { Session, sleep, startDriver, stopAll, until } from '../e2e/webdriver.mjs';
import { benchPlaces } from './places.mjs';
import { webProcessOn } from './web-process.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const binary = process.env.KIVO_BINARY || path.join(root, 'build/debug/kivo-plugin-manager');
const SIZE = Number(process.env.KIVO_BENCH_BYTES || 200 * 1024 * 1024);
const runs = Number(process.argv[2] || 3);
/** The web process may grow by at most this much while a download runs. */
const MEMORY_BOUND_MIB = 128;

const api = await startApiServer();
// Requests the stand-in is answering: a timed run starts only once it answers
// none (the page's own start-up calls go to it too), and says if any other
// came meanwhile.
let answering = 0;
let others = 0;
api.server.on('request', (req, res) => {
  answering++;
  if (!req.url.includes('/packages/bench/download')) others++;
  res.once('close', () => answering--);
});
const folders = programFolders('kivo-download-bench-');
const runtime = folders.runtime;
let session;
try {
  const body = randomBytes(SIZE);
  const pkg = api.state.data.downloads.add('package', 'bench', 'bench.zip', body);
  const token = api.state.openSession('u-member');
  const url = `${api.origin}/api/v1/packages/bench/download`;
  const places = await benchPlaces('download');
  // The video site and the update feed point at a closed port: nothing but the page's own calls reach the stand-in.
  const env = await folders.env(places.display, { ...places.env, KIVO_API_BASE_URL: api.origin });
  session = await Session.create(await startDriver(env), binary, ['--automation']);
  const web = webProcessOn(places.display);
  await until('the page', () => session.run(`return !!window.__KIVO__ && document.readyState === 'complete';`), 15000);
  await session.run(`${await pageModuleScript('scripts/e2e/install-engine.entry.ts', '__kivoInstalls')}\nreturn true;`);

  // The page's run: chunks counted through its progress reports, the digest
  // (a bridge message) timed.
  const pageRun = () =>
    session.runWithin(
      600_000,
      `const I = window.__kivoInstalls;
       const [url, sha, token] = args;
       const handler = window.webkit.messageHandlers.kivo;
       const original = handler.postMessage;
       const spent = { chunks: 0, hashMs: 0 };
       handler.postMessage = function (m) {
         const t0 = performance.now();
         return original.call(handler, m).finally(() => {
           if (m.cmd === 'calculate_sha256') spent.hashMs += performance.now() - t0;
         });
       };
       const progress = (p) => { if (p.phase === 'downloading' && p.bytesDownloaded > 0) spent.chunks++; };
       const t0 = performance.now();
       try {
         const r = await I.downloadVerifiedPackage({ url, sha256: sha, fileName: 'bench.zip', onProgress: progress, headers: { Authorization: 'Bearer ' + token } });
         return { ms: performance.now() - t0, bytes: r.bytesDownloaded, path: r.filePath, ...spent };
       } catch (e) {
         // Said as text: a thrown object WebDriver cannot carry would hide it.
         return { error: String(e?.message ?? e) };
       } finally { handler.postMessage = original; }`,
      url,
      pkg.sha256,
      token,
    );
  // The same body fetched (as the page's download does, past the HTTP cache)
  // and read by the page with nothing saved.
  const fetchOnly = () =>
    session.runWithin(
      600_000,
      `const [url, token] = args;
       const t0 = performance.now();
       const reader = (await fetch(url, { cache: 'no-store', headers: { Authorization: 'Bearer ' + token } })).body.getReader();
       for (;;) { const { done } = await reader.read(); if (done) break; }
       return performance.now() - t0;`,
      url,
      token,
    );
  // The bridge's own cost per byte: a command that does no work (path_exists)
  // carrying 8 MiB chunks the way a download chunk goes.
  const bridgeMsPerByte = () =>
    session.runWithin(
      120_000,
      `const I = window.__kivoInstalls;
       const pad = new Uint8Array(8 * 1024 * 1024);
       let best = Infinity;
       for (let i = 0; i < 5; i++) {
         const t0 = performance.now();
         await I.nativeInvoke('path_exists', { path: '/', pad });
         best = Math.min(best, performance.now() - t0);
       }
       return best / pad.length;`,
    );

  // Asynchronous: the stand-in server answers from this process.
  const run = promisify(execFile);
  const curlRun = async () => {
    const out = path.join(runtime, 'curl.bin');
    const t0 = performance.now();
    await run('curl', ['-sf', '-o', out, '-H', `Authorization: Bearer ${token}`, url]);
    const fetched = performance.now();
    const digest = (await run('sha256sum', [out], { encoding: 'utf8' })).stdout.split(' ')[0];
    const done = performance.now();
    if (digest !== pkg.sha256) throw new Error('curl digest differs');
    fs.rmSync(out);
    return { ms: done - t0, fetchMs: fetched - t0, hashMs: done - fetched };
  };

  // The web process's resident memory, sampled while `work` runs: [before, peak] in MiB.
  const rssMiB = () => Number(/VmRSS:\s+(\d+)/.exec(fs.readFileSync(`/proc/${web}/status`, 'utf8'))[1]) / 1024;
  const memoryDuring = async (work) => {
    const before = rssMiB();
    let peak = before;
    let running = true;
    const sampling = (async () => {
      while (running) {
        peak = Math.max(peak, rssMiB());
        await sleep(20);
      }
    })();
    try {
      return { result: await work(), before, peak: () => peak };
    } finally {
      running = false;
      await sampling;
    }
  };
  const alone = async () => {
    await until('the stand-in answering nothing', () => answering === 0);
    others = 0;
  };

  let best = null;
  let bestCurl = null;
  let memory = { before: Infinity, peak: 0 };
  for (let i = 0; i < runs; i++) {
    await alone();
    const measured = await memoryDuring(pageRun);
    if (measured.result.error) throw new Error(`the page's download failed: ${measured.result.error}`);
    const ours = { ...measured.result, others };
    if (measured.peak() - measured.before > memory.peak - memory.before || i === 0) memory = { before: measured.before, peak: measured.peak() };
    if (ours.bytes !== SIZE) throw new Error(`page downloaded ${ours.bytes} bytes`);
    fs.rmSync(ours.path, { force: true });
    const theirs = await curlRun();
    if (!best || ours.ms < best.ms) best = ours;
    if (!bestCurl || theirs.ms < bestCurl.ms) bestCurl = theirs;
  }
  let fetchMs = Infinity;
  for (let i = 0; i < runs; i++) {
    await alone();
    fetchMs = Math.min(fetchMs, await fetchOnly());
  }
  const perByte = await bridgeMsPerByte();
  const mib = SIZE / 1024 / 1024;
  const s = (ms) => (ms / 1000).toFixed(3);
  const bridgeMs = perByte * SIZE;
  const ratio = bestCurl.ms / best.ms;
  const grew = memory.peak - memory.before;
  console.log(`load average: ${os.loadavg().map((l) => l.toFixed(1)).join(' ')} on ${os.cpus().length} cores`);
  console.log(`package: ${mib} MiB, best of ${runs}`);
  console.log(`${'path'.padEnd(22)} ${'total s'.padStart(8)}`);
  console.log(`${'page (window)'.padEnd(22)} ${s(best.ms).padStart(8)}`);
  console.log(`${'curl + sha256sum'.padEnd(22)} ${s(bestCurl.ms).padStart(8)}`);
  console.log(`ratio (curl + sha256sum) / page: ${ratio.toFixed(2)}  (goal 0.50 or more)`);
  console.log(`web process resident memory: ${memory.before.toFixed(0)} MiB before, ${memory.peak.toFixed(0)} MiB at most during the download (+${grew.toFixed(0)} MiB; bound +${MEMORY_BOUND_MIB} MiB)`);
  if (best.others) console.log(`(the stand-in answered ${best.others} other request(s) during the best run)`);
  console.log(`where the page’s time goes (${best.chunks} chunks; the parts overlap while the body streams in):`);
  console.log(`  fetch (the same body read with nothing saved)   ${s(fetchMs)} s`);
  console.log(`  bridge (${mib} MiB to the shell, measured alone)  ${s(bridgeMs)} s`);
  console.log(`  disk and waiting (the rest of the download)     ${s(Math.max(0, best.ms - best.hashMs - Math.max(fetchMs, bridgeMs)))} s`);
  console.log(`  hash (calculate_sha256)                         ${s(best.hashMs)} s`);
  console.log(`curl: fetch ${s(bestCurl.fetchMs)} s, sha256sum ${s(bestCurl.hashMs)} s`);
  if (ratio < 0.5 || grew > MEMORY_BOUND_MIB) process.exitCode = 1;
} finally {
  if (session) await session.delete().catch(() => {});
  await stopAll();
  await api.close();
  folders.remove();
}
