// Market benchmark in Chromium: the built page against the stand-in API server
// with a catalogue of N entries. Prints the Market's first paint (page load to
// the grid's cards on screen) and a search keystroke to the grid's next paint,
// for 5,000 entries and for 50 as the baseline, and their ratios (goal: <= 2).
import { startApiServer } from '../../tests/fakes/api-server/server.mjs';
import { DEMO_PLUGINS } from '../../tests/fakes/api-server/routes/catalog-fixtures.mjs';
import { startHarness } from '../../ui/tests/pages/harness.mjs';

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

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
  const page = await h.openMain();
  const paints = [];
  const keys = [];
  for (let r = 0; r < rounds; r++) {
    await page.goto(`${h.origin}/index.html`);
    await page.waitForSelector('[data-testid="market-grid"] [data-testid="plugin-card"]', { state: 'attached', timeout: 30000 });
    paints.push(await page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => ok(performance.now())))));
    keys.push(
      await page.evaluate(
        (letter) =>
          new Promise((ok) => {
            const input = document.querySelector('input[type="search"]');
            const start = performance.now();
            Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, letter);
            input.dispatchEvent(new Event('input', { bubbles: true }));
            requestAnimationFrame(() => requestAnimationFrame(() => ok(performance.now() - start)));
          }),
        String(r % 10),
      ),
    );
  }
  await h.stop();
  await api.close();
  return { paint: median(paints), key: median(keys) };
}

const base = await measure(50);
const large = await measure(5000);
const fmt = (ms) => `${ms.toFixed(1)} ms`;
console.log(`first paint: 50 entries ${fmt(base.paint)}, 5000 entries ${fmt(large.paint)}, ratio ${(large.paint / base.paint).toFixed(2)}`);
console.log(`keystroke to paint: 50 entries ${fmt(base.key)}, 5000 entries ${fmt(large.key)}, ratio ${(large.key / base.key).toFixed(2)}`);
