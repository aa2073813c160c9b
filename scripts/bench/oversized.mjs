// Oversized content in Chromium: the built page's styles, the page's own
// views and readers (bundled from oversized.entry.tsx), one case at a time in
// a quiet page. Prints, per case, the longest stretch the page could not
// answer while the case was read, drawn and used (goal: under 200 ms each).
// KIVO_BENCH_ONLY=text runs only the cases whose name contains the text.
import { pageModuleScript } from '../e2e/page-bundle.mjs';
import { startApiServer } from '../../tests/fakes/api-server/server.mjs';
import { startHarness } from '../../ui/tests/pages/harness.mjs';

const GOAL_MS = 200;
const only = process.env.KIVO_BENCH_ONLY ?? '';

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
  for (const name of names) {
    await page.evaluate(quiet);
    await page.evaluate((n) => window.__oversized.prepare(n), name);
    await page.evaluate(quiet);
    const { longest, error } = await page.evaluate(() => window.__oversized.run());
    const over = longest >= GOAL_MS || error;
    if (over) failed += 1;
    console.log(`${name.padEnd(width)}  ${longest.toFixed(0).padStart(6)} ms  ${error ? `ERROR ${error.split('\n')[0]}` : over ? 'OVER' : 'ok'}`);
  }
  const errors = h.pageErrors ?? [];
  if (errors.length) console.log(`page errors: ${errors.length}`);
} finally {
  await h.stop();
  await api.close();
}
console.log(`goal: every case under ${GOAL_MS} ms; ${failed ? `${failed} over` : 'all under'}`);
