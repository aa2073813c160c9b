// Oversized content in Chromium: the built page's styles, the page's own
// views and readers (bundled from oversized.entry.tsx), one case at a time in
// a quiet page, every case in English and in Chinese. Prints, per case and
// language, the longest stretch the page could not answer while the case was
// read, drawn and used, best and worst of the runs (goal: the worst under
// 200 ms), with the machine's load. Exits 1 when a case misses the goal or
// fails. KIVO_BENCH_ONLY=text runs only the cases whose name contains the
// text; KIVO_BENCH_RUNS sets the runs per case (3).
import os from 'node:os';
import { pageModuleScript } from '../e2e/page-bundle.mjs';
import { startApiServer } from '../../tests/fakes/api-server/server.mjs';
import { startHarness } from '../../ui/tests/pages/harness.mjs';

const GOAL_MS = 200;
const only = process.env.KIVO_BENCH_ONLY ?? '';
const runs = Number(process.env.KIVO_BENCH_RUNS || 3);

/** Resolves in the page once no long task has run for 300 ms (or after 10 s on a machine never quiet). */
function quiet() {
  return new Promise((ok) => {
    const start = performance.now();
    let last = start;
    new PerformanceObserver(() => (last = performance.now())).observe({ type: 'longtask' });
    const check = () => (performance.now() - last > 300 || performance.now() - start > 10000 ? ok() : setTimeout(check, 50));
    setTimeout(check, 50);
  });
}

const script = await pageModuleScript('scripts/bench/oversized.entry.tsx', '__oversized', { production: true });
const api = await startApiServer();
const h = await startHarness({ apiBaseUrl: api.origin });
let failed = 0;
try {
  const page = await h.openMain();
  if (process.env.BENCH_VERBOSE) page.on('console', (m) => m.text().startsWith('step') && console.log(m.text()));
  await page.waitForSelector('#root *', { state: 'attached', timeout: 60000 });
  await page.addScriptTag({ content: script });
  const names = (await page.evaluate(() => window.__oversized.names())).filter((n) => n.includes(only));
  const width = Math.max(...names.map((n) => n.length));
  for (const lang of ['en', 'zh']) {
    for (const name of names) {
      const times = [];
      let error;
      for (let r = 0; r < runs && !error; r++) {
        await page.evaluate(quiet);
        await page.evaluate(([n, l]) => window.__oversized.prepare(n, l), [name, lang]);
        await page.evaluate(quiet);
        const result = await page.evaluate(() => window.__oversized.run());
        times.push(result.longest);
        error = result.error;
      }
      const best = Math.min(...times);
      const worst = Math.max(...times);
      const over = worst >= GOAL_MS || error;
      if (over) failed += 1;
      const verdict = error ? `ERROR ${error.split('\n')[0]}` : over ? 'OVER' : 'ok';
      console.log(`${lang}  ${name.padEnd(width)}  best ${best.toFixed(0).padStart(5)} ms  worst ${worst.toFixed(0).padStart(5)} ms  ${verdict}`);
    }
  }
  const errors = h.pageErrors ?? [];
  if (errors.length) {
    console.log(`page errors: ${errors.length}`);
    failed += 1;
  }
} finally {
  await h.stop();
  await api.close();
}
console.log(`goal: every case's worst run under ${GOAL_MS} ms in both languages; ${failed ? `${failed} over or failed` : 'all under'} (load average ${os.loadavg().map((l) => l.toFixed(1)).join(' ')} on ${os.cpus().length} cores)`);
process.exitCode = failed ? 1 : 0;
