// Large manifests: one window's load (parse, normalise, migrations), a
// change written back, a scan's result written (half the records are
// discovered files) and a reload, for 400 and for 40,000 records (about
// 50 MB). Prints the times, the ratio of 40,000 to 400 (goal: at most 150x,
// which linear growth meets) and whether 40,000 load in under 3 s.
// KIVO_BENCH_RUNS sets the runs per size (3; the best counts).
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { discovered, documentText } from './manifest-document.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const requireFromUi = createRequire(path.join(root, 'ui/package.json'));
const RATIO_GOAL = 150;
const LOAD_GOAL_MS = 3000;
const runs = Number(process.env.KIVO_BENCH_RUNS || 3);

async function bundle() {
  const { rolldown } = await import(pathToFileURL(requireFromUi.resolve('rolldown')).href);
  const b = await rolldown({
    input: path.join(root, 'scripts/bench/manifest.entry.ts'),
    logLevel: 'silent',
    platform: 'node',
    resolve: { alias: { '@': path.join(root, 'ui/src') }, modules: ['node_modules', path.join(root, 'ui/node_modules')] },
    transform: { define: { 'import.meta.env': '{}', 'process.env.NODE_ENV': '"production"' } },
  });
  const { output } = await b.generate({ format: 'esm' });
  await b.close();
  const dir = mkdtempSync(path.join(os.tmpdir(), 'kivo-manifest-bench-'));
  const file = path.join(dir, 'entry.mjs');
  writeFileSync(file, output[0].code);
  try {
    return await import(pathToFileURL(file).href);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

async function measure(page, count) {
  const text = documentText(count);
  const found = Array.from({ length: count / 2 }, (_, i) => discovered(i));
  let best = null;
  for (let r = 0; r < runs; r++) {
    const file = { text };
    const store = page.openStore(file);
    const t0 = performance.now();
    await store.getState().loadManifest();
    const t1 = performance.now();
    if (store.getState().manifestError) throw new Error(store.getState().manifestError);
    await store.getState().setLanguage(r % 2 ? 'en' : 'zh');
    await page.writeScan(store, found);
    const t2 = performance.now();
    await store.getState().reloadManifest();
    const t3 = performance.now();
    if (store.getState().manifest.installations.length !== count) throw new Error('records lost');
    const times = { load: t1 - t0, write: t2 - t1, reload: t3 - t2, total: t3 - t0 };
    if (!best || times.total < best.total) best = times;
  }
  return { ...best, mb: text.length / 1e6 };
}

console.log = () => {}; // the store's own log lines
const out = (line) => process.stdout.write(`${line}\n`);
const page = await bundle();
const small = await measure(page, 400);
const large = await measure(page, 40000);
const row = (n, t) =>
  `${String(n).padStart(6)} records ${t.mb.toFixed(1).padStart(5)} MB: load ${t.load.toFixed(0)} ms, change and scan written ${t.write.toFixed(0)} ms, reload ${t.reload.toFixed(0)} ms, total ${t.total.toFixed(0)} ms`;
out(row(400, small));
out(row(40000, large));
const ratio = large.total / small.total;
out(`ratio 40,000 / 400: ${ratio.toFixed(1)}x (goal <= ${RATIO_GOAL}x) ${ratio <= RATIO_GOAL ? 'OK' : 'OVER'}`);
out(`40,000 load: ${large.load.toFixed(0)} ms (goal < ${LOAD_GOAL_MS} ms) ${large.load < LOAD_GOAL_MS ? 'OK' : 'OVER'}`);
out(`load average: ${os.loadavg()[0].toFixed(1)} on ${os.cpus().length} cores`);
process.exitCode = ratio <= RATIO_GOAL && large.load < LOAD_GOAL_MS ? 0 : 1;
