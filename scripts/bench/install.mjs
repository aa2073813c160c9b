// A 100 MiB package (a zip of four files of random bytes, stored entries)
// installed through the page's install engine in the real program window,
// from the install call to the manifest write, against curl, sha256sum,
// bsdtar -x and cp -r doing the same work, side by side in one run.
//
// Phase times come from timing the native calls the page makes: the harness
// wraps the bridge's postMessage in the page and notes when each call starts
// and answers. The phases are cut at those moments, so they add up to the
// total: download = the install call to the digest request (the size check,
// the activity line, the fetch and the chunks saved); hash = calculate_sha256;
// extract = to the end of extract_package; copy = to the end of
// copy_package_files; record = to the end of the last write_manifest (the
// marker, the manifest, and the digests of the installed files that go into the
// record). KIVO_BENCH_CALLS=1 prints the calls of each run. Run through
// scripts/bench/install.
import { execFile } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

import { makeZip } from '../../tests/fakes/api-server/routes/package-fixtures.mjs';
import { startApiServer } from '../../tests/fakes/api-server/server.mjs';
import { pageModuleScript } from '../e2e/page-bundle.mjs';
import { programFolders } from '../e2e/program-folders.mjs';
import { Session, startDriver, stopAll, until } from '../e2e/webdriver.mjs';
import { benchPlaces } from './places.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const binary = process.env.KIVO_BINARY || path.join(root, 'build/debug/kivo-plugin-manager');
const FILES = 4;
const FILE_BYTES = 25 * 1024 * 1024;
const runs = Number(process.argv[2] || 3);
const PHASES = ['download', 'hash', 'extract', 'copy', 'record'];
const run = promisify(execFile);

const api = await startApiServer();
await api.state.data.downloads.ready();
const folders = programFolders('kivo-install-bench-');
let session;
try {
  const files = Array.from({ length: FILES }, (_, i) => ({ name: `EN/BenchData${i}.dctl`, data: randomBytes(FILE_BYTES), stored: true }));
  const zip = await makeZip(files);
  const pkg = api.state.data.downloads.add('package', 'pkg-install-bench', 'install-bench.zip', zip);
  const token = api.state.openSession('u-member');
  const url = `${api.origin}/api/v1/packages/pkg-install-bench/download`;
  const plugin = (n) => ({
    id: `install-bench-${n}`,
    name: `Install Bench ${n}`,
    type: 'DCTL',
    latestVersion: '1.0.0',
    latestPackageId: 'pkg-install-bench',
    latestPackageSha256: pkg.sha256,
    latestPackageFileName: pkg.fileName,
  });

  const places = await benchPlaces('install');
  const env = await folders.env(places.display, { ...places.env, KIVO_API_BASE_URL: api.origin });
  session = await Session.create(await startDriver(env), binary, ['--automation']);
  await until('the page', () => session.run(`return !!window.__KIVO__ && document.readyState === 'complete';`), 20000);
  await session.run(`${await pageModuleScript('scripts/e2e/install-engine.entry.ts', '__kivoInstalls', { minify: true })}\nreturn true;`);
  await session.run(
    `const I = window.__kivoInstalls;
     I.useAuthStore.setState({ user: { id: 'u-member', displayName: 'Member' }, token: args[0] });
     await I.useInstallStore.getState().loadManifest(); return true;`,
    token,
  );

  // One install by the page; the native calls' start and answer times.
  const pageRun = (p) =>
    session.runWithin(
      600_000,
      `const I = window.__kivoInstalls;
       const p = args[0];
       const handler = window.webkit.messageHandlers.kivo;
       const original = handler.postMessage;
       const calls = [];
       handler.postMessage = function (m) {
         const call = { cmd: m && m.cmd, start: performance.now(), end: null };
         if (m && m.type === 'invoke') calls.push(call);
         const answer = original.call(handler, m);
         const done = () => { call.end = performance.now(); };
         answer.then(done, done);
         return answer;
       };
       I.useInstallStore.setState((s) => ({ largeDownloadApproved: { ...s.largeDownloadApproved, [p.id]: true } }));
       const t0 = performance.now();
       let ok;
       try { ok = await I.useInstallStore.getState().installCatalogPlugin(p); } finally { handler.postMessage = original; }
       const done = performance.now();
       const record = I.useInstallStore.getState().manifest.installations.find((r) => r.pluginId === p.id) ?? null;
       const status = I.useInstallStore.getState().catalogInstallStatus[p.id];
       return { ok, status, files: record ? record.installedFiles : [], t0, done,
         calls: calls.filter((c) => c.end !== null && c.end <= done).map((c) => ({ cmd: c.cmd, start: c.start - t0, end: c.end - t0 })) };`,
      p,
    );

  const phasesOf = (r) => {
    const first = (cmd) => r.calls.find((c) => c.cmd === cmd);
    const last = (cmd) => r.calls.filter((c) => c.cmd === cmd).at(-1);
    const marks = [first('calculate_sha256')?.start, first('calculate_sha256')?.end, last('extract_package')?.end, last('copy_package_files')?.end, last('write_manifest')?.end];
    if (marks.some((m) => m === undefined)) throw new Error(`an install call is missing: ${r.calls.map((c) => c.cmd).join(', ')}`);
    const at = [0, ...marks];
    return { total: marks[4], ...Object.fromEntries(PHASES.map((name, i) => [name, at[i + 1] - at[i]])) };
  };

  // The same work by the standard tools, each step timed.
  const toolsRun = async (n) => {
    const dir = path.join(folders.runtime, 'tmp', `tools-${n}`);
    const out = path.join(dir, 'install-bench.zip');
    const unpacked = path.join(dir, 'unpacked');
    const target = path.join(folders.runtime, 'user', `tools-${n}`);
    fs.mkdirSync(unpacked, { recursive: true });
    fs.mkdirSync(target);
    const t = [performance.now()];
    await run('curl', ['-sf', '-o', out, '-H', `Authorization: Bearer ${token}`, url]);
    t.push(performance.now());
    const digest = (await run('sha256sum', [out], { encoding: 'utf8' })).stdout.split(' ')[0];
    t.push(performance.now());
    await run('bsdtar', ['-xf', out, '-C', unpacked]);
    t.push(performance.now());
    await run('cp', ['-r', `${unpacked}/EN/.`, target]);
    t.push(performance.now());
    if (digest !== pkg.sha256) throw new Error('curl digest differs');
    if (fs.readdirSync(target).length !== FILES) throw new Error('cp -r copied another number of files');
    fs.rmSync(dir, { recursive: true, force: true });
    fs.rmSync(target, { recursive: true, force: true });
    const [download, hash, extract, copy] = [1, 2, 3, 4].map((i) => t[i] - t[i - 1]);
    return { total: t[4] - t[0], download, hash, extract, copy, record: 0 };
  };

  let best = null;
  let bestTools = null;
  for (let i = 0; i < runs; i++) {
    const r = await pageRun(plugin(i));
    if (!r.ok) throw new Error(`the install failed: ${JSON.stringify(r.status)}`);
    if (r.files.length !== FILES || r.files.some((f) => fs.statSync(f).size !== FILE_BYTES)) throw new Error(`installed files differ: ${r.files.join(', ')}`);
    for (const f of r.files) fs.rmSync(f, { force: true });
    if (process.env.KIVO_BENCH_CALLS) for (const c of r.calls) console.log(`${c.cmd.padEnd(24)} ${c.start.toFixed(1).padStart(8)} ${c.end.toFixed(1).padStart(8)}`);
    const ours = phasesOf(r);
    const theirs = await toolsRun(i);
    if (!best || ours.total < best.total) best = ours;
    if (!bestTools || theirs.total < bestTools.total) bestTools = theirs;
  }

  const s = (ms) => (ms / 1000).toFixed(3).padStart(8);
  console.log(`package: ${(zip.length / 1024 / 1024).toFixed(1)} MiB zip of ${FILES} stored files of random bytes, best of ${runs}`);
  console.log(`${'phase'.padEnd(10)} ${'page s'.padStart(8)} ${'tools s'.padStart(8)}  tools`);
  const tool = { download: 'curl', hash: 'sha256sum', extract: 'bsdtar -x', copy: 'cp -r', record: '(none)' };
  for (const name of PHASES) console.log(`${name.padEnd(10)} ${s(best[name])} ${s(bestTools[name])}  ${tool[name]}`);
  console.log(`${'total'.padEnd(10)} ${s(best.total)} ${s(bestTools.total)}`);
  console.log(`ratio (tools / page): ${(bestTools.total / best.total).toFixed(2)}  (goal 0.50 or more)`);
} finally {
  if (session) await session.delete().catch(() => {});
  await stopAll();
  await api.close();
  folders.remove();
}
