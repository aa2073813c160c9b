// Market benchmark in Chromium: the built page against the stand-in API server
// with a catalogue of N entries, for 5,000 entries and for 50 as the baseline,
// with their ratios (goal: <= 2):
// - first paint: page load to the first frame drawn with the grid's cards;
// - keystroke to paint: a letter typed in the search box to the frame that
//   shows the filtered grid, typed once the catalogue has loaded and the page
//   is quiet (a keystroke that lands in other work measures that work).
// Also printed, with no goal: the longest stretch the page was busy while the
// catalogue loaded (the reply read, listed and its copy kept for offline use).
import { startApiServer } from '../../tests/fakes/api-server/server.mjs';
import { DEMO_PLUGINS } from '../../tests/fakes/api-server/routes/catalog-fixtures.mjs';
import { startHarness } from '../../ui/tests/pages/harness.mjs';

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// In the page before its scripts: the time of the first frame with a card,
// and every long task.
const WATCH = `
  window.__bench = { firstCardPaint: null, longest: 0 };
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) window.__bench.longest = Math.max(window.__bench.longest, e.duration);
  }).observe({ type: 'longtask', buffered: true });
  new MutationObserver((_, observer) => {
    if (!document.querySelector('[data-testid="market-grid"] [data-testid="plugin-card"]')) return;
    observer.disconnect();
    requestAnimationFrame(() => { window.__bench.firstCardPaint = performance.now(); });
  }).observe(document, { childList: true, subtree: true });
`;

/** Resolves in the page once no long task has run for 500 ms (or after 10 s on a machine never quiet). */
function quiet() {
  return new Promise((ok) => {
    const start = performance.now();
    let last = start;
    new PerformanceObserver(() => (last = performance.now())).observe({ type: 'longtask' });
    const check = () => (performance.now() - last > 500 || performance.now() - start > 10000 ? ok() : setTimeout(check, 100));
    setTimeout(check, 100);
  });
}

function typeLetter(text) {
  return new Promise((ok) => {
    const input = document.querySelector('input[type="search"]');
    const start = performance.now();
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, text);
    input.dispatchEvent(new Event('input', { bubbles: true }));
    // The frame after the one that draws the grid for this text.
    const shown = () => document.querySelector('[data-testid="market-grid"]')?.dataset.search === text;
    const frame = () => requestAnimationFrame(() => (shown() ? requestAnimationFrame(() => ok(performance.now() - start)) : frame()));
    frame();
  });
}

async function measure(size, rounds = 5) {
  // Server records carry picture addresses, not pictures: the demo's inline ones are left out.
  const plugins = Array.from({ length: size }, (_, i) => ({
    ...DEMO_PLUGINS[i % DEMO_PLUGINS.length],
    slug: `p-${i}`,
    name: `Plugin ${i}`,
    coverUrl: `https://cdn.example.com/covers/${i}.png`,
    contentBlocks: [],
  }));
  const api = await startApiServer({ seed: { plugins } });
  const h = await startHarness({ apiBaseUrl: api.origin });
  await h.addInitScript(WATCH);
  const page = await h.openMain();
  const paints = [];
  const keys = [];
  const busy = [];
  for (let r = 0; r < rounds; r++) {
    await page.goto(`${h.origin}/index.html`);
    await page.waitForSelector('[data-testid="market"][aria-busy="false"]', { state: 'attached', timeout: 60000 });
    await page.evaluate(quiet);
    const seen = await page.evaluate(() => window.__bench);
    paints.push(seen.firstCardPaint);
    busy.push(seen.longest);
    // A digit, a second one narrowing the list to a number both sizes hold, and the field cleared again.
    const number = String(10 + 7 * r);
    for (const text of [number[0], number, '']) {
      keys.push(await page.evaluate(typeLetter, text));
      await page.evaluate(quiet);
    }
  }
  await h.stop();
  await api.close();
  if (process.env.BENCH_VERBOSE) console.log(size, { paints, keys, busy });
  return { paint: median(paints), key: median(keys), busy: median(busy) };
}

const base = await measure(50);
const large = await measure(5000);
const fmt = (ms) => `${ms.toFixed(1)} ms`;
const line = (what, a, b) => `${what}: 50 entries ${fmt(a)}, 5000 entries ${fmt(b)}, ratio ${(b / a).toFixed(2)}`;
console.log(line('first paint', base.paint, large.paint));
console.log(line('keystroke to paint', base.key, large.key));
console.log(`longest busy stretch while the catalogue loads (no goal): 50 entries ${fmt(base.busy)}, 5000 entries ${fmt(large.busy)}`);
