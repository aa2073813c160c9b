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
import { Session, startDriver, startXvfb, stopAll, until } from '../e2e/webdriver.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const binary = process.env.KIVO_BINARY || path.join(root, 'build/debug/kivo-plugin-manager');
const SIZE = Number(process.env.KIVO_BENCH_BYTES || 200 * 1024 * 1024);
const runs = Number(process.argv[2] || 3);

const api = await startApiServer();
const runtime = fs.mkdtempSync(path.join(os.tmpdir(), 'kivo-download-bench-'));
let session;
try {
  const body = randomBytes(SIZE);
  const pkg = api.state.data.downloads.add('package', 'bench', 'bench.zip', body);
  const token = api.state.openSession('u-member');
  const url = `${api.origin}/api/v1/packages/bench/download`;
  for (const dir of ['data', 'home']) fs.mkdirSync(path.join(runtime, dir));
  fs.chmodSync(runtime, 0o700);
  const env = {
    ...process.env,
    DISPLAY: await startXvfb(),
    HOME: path.join(runtime, 'home'),
    XDG_RUNTIME_DIR: runtime,
    XDG_DATA_HOME: path.join(runtime, 'data'),
    KIVO_RESOLVE_DIR: path.join(runtime, 'resolve'),
    KIVO_API_BASE_URL: api.origin,
    NO_AT_BRIDGE: '1',
  };
  session = await Session.create(await startDriver(env), binary, ['--automation']);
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

  let best = null;
  let bestCurl = null;
  for (let i = 0; i < runs; i++) {
    const ours = await pageRun();
    if (ours.bytes !== SIZE) throw new Error(`page downloaded ${ours.bytes} bytes`);
    fs.rmSync(ours.path, { force: true });
    const theirs = await curlRun();
    if (!best || ours.ms < best.ms) best = ours;
    if (!bestCurl || theirs.ms < bestCurl.ms) bestCurl = theirs;
  }
  let fetchMs = Infinity;
  for (let i = 0; i < runs; i++) fetchMs = Math.min(fetchMs, await fetchOnly());
  const perByte = await bridgeMsPerByte();
  const mib = SIZE / 1024 / 1024;
  const s = (ms) => (ms / 1000).toFixed(3);
  const bridgeMs = perByte * SIZE;
  console.log(`package: ${mib} MiB, best of ${runs}`);
  console.log(`${'path'.padEnd(22)} ${'total s'.padStart(8)}`);
  console.log(`${'page (window)'.padEnd(22)} ${s(best.ms).padStart(8)}`);
  console.log(`${'curl + sha256sum'.padEnd(22)} ${s(bestCurl.ms).padStart(8)}`);
  console.log(`ratio (curl + sha256sum) / page: ${(bestCurl.ms / best.ms).toFixed(2)}  (goal 0.50 or more)`);
  console.log(`where the page’s time goes (${best.chunks} chunks; the parts overlap while the body streams in):`);
  console.log(`  fetch (the same body read with nothing saved)   ${s(fetchMs)} s`);
  console.log(`  bridge (${mib} MiB to the shell, measured alone)  ${s(bridgeMs)} s`);
  console.log(`  disk and waiting (the rest of the download)     ${s(Math.max(0, best.ms - best.hashMs - Math.max(fetchMs, bridgeMs)))} s`);
  console.log(`  hash (calculate_sha256)                         ${s(best.hashMs)} s`);
  console.log(`curl: fetch ${s(bestCurl.fetchMs)} s, sha256sum ${s(bestCurl.hashMs)} s`);
} finally {
  if (session) await session.delete().catch(() => {});
  await stopAll();
  await api.close();
  fs.rmSync(runtime, { recursive: true, force: true });
}
