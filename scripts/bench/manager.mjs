// Manager benchmark in Chromium: the built page with a stand-in shell whose
// disk holds N discovered files (the start-up scan lists them). Prints the
// time from a sidebar node click, a search keystroke and a page change to the
// next paint, for 20,000 files and for 200 as the baseline (400 for the page
// change, which needs a second page), and their ratios (goal: <= 2). Each
// action paints a full page of 200 cards at both sizes.
import { startHarness } from '../../ui/tests/pages/harness.mjs';
import { manifest as manifestText, R, ROOTS } from '../../ui/tests/pages/managerFixtures.mjs';

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

/** The folders of a disk of `count` LUT files, 1,000 to a folder, as read_directory lists them. */
function disk(count) {
  const folders = new Map([[R, []], [`${R}/LUT`, []], [`${R}/PowerGrades`, []]]);
  folders.get(R).push({ name: 'LUT', path: `${R}/LUT`, is_dir: true, is_symlink: false, size: 0 });
  folders.get(R).push({ name: 'PowerGrades', path: `${R}/PowerGrades`, is_dir: true, is_symlink: false, size: 0 });
  for (let i = 0; i < count; i++) {
    const dir = `${R}/LUT/Set ${String(Math.floor(i / 1000)).padStart(2, '0')}`;
    if (!folders.has(dir)) {
      folders.set(dir, []);
      folders.get(`${R}/LUT`).push({ name: dir.split('/').pop(), path: dir, is_dir: true, is_symlink: false, size: 0 });
    }
    const name = `Look ${String(i).padStart(5, '0')}.cube`;
    folders.get(dir).push({ name, path: `${dir}/${name}`, is_dir: false, is_symlink: false, size: 1000 + i });
  }
  return folders;
}


// Runs `act` in the page and answers the time to the paint after it.
const timed = (page, act, arg) =>
  page.evaluate(
    ([body, value]) =>
      new Promise((ok) => {
        const start = performance.now();
        new Function('value', body)(value);
        requestAnimationFrame(() => requestAnimationFrame(() => ok(performance.now() - start)));
      }),
    [act, arg],
  );

const CLICK = `document.querySelector(value).click();`;
const TYPE = `const input = document.querySelector('input[placeholder="Search installed files"]');
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, value);
  input.dispatchEvent(new Event('input', { bubbles: true }));`;

async function measure(count, rounds = 7) {
  const folders = disk(count);
  let manifest = manifestText([]);
  const h = await startHarness({
    commands: (cmd, args) => {
      if (cmd === 'read_manifest') return manifest;
      if (cmd === 'manifest_exists') return true;
      if (cmd === 'write_manifest') {
        manifest = args.data;
        return null;
      }
      if (cmd === 'resolve_roots') return ROOTS;
      if (cmd === 'read_directory') {
        const list = folders.get(args.path);
        if (!list) throw new Error(`not found: ${args.path}`);
        return list;
      }
      if (cmd === 'folder_exists') return folders.has(args.path);
      if (cmd === 'path_exists') return folders.has(args.path);
      return undefined;
    },
  });
  const page = await h.openMain();
  await page.waitForSelector('[data-testid="boot-overlay"]', { state: 'detached', timeout: 30000 });
  await page.locator('[data-tab="installed"]').click();
  await page.waitForFunction((n) => document.querySelector('[data-pinned="all"]')?.textContent.includes(String(n)), count, { timeout: 120000 });
  await page.locator('[data-pinned="all"]').click();
  await page.locator('[data-card]').first().waitFor();

  const nodes = [];
  const keys = [];
  const pages = [];
  for (let r = 0; r < rounds; r++) {
    nodes.push(await timed(page, CLICK, r % 2 ? '[data-pinned="all"]' : '[data-group="lut"]'));
  }
  // Typing "Look" a letter at a time, then again: every file matches, so
  // both sizes paint a full first page and only the list's size differs.
  for (let r = 0; r < rounds; r++) keys.push(await timed(page, TYPE, 'Look'.slice(0, (r % 4) + 1)));
  await timed(page, TYPE, '');
  // 200 files fit on one page: no page bar.
  for (let r = 0; count > 200 && r < rounds; r++) {
    pages.push(await timed(page, CLICK, r % 2 ? 'button[title="Previous page"]' : 'button[title="Next page"]'));
  }
  await h.stop();
  return { node: median(nodes), key: median(keys), page: median(pages) };
}

const base = await measure(200);
const basePages = await measure(400);
const large = await measure(20000);
const fmt = (ms) => `${ms.toFixed(1)} ms`;
const line = (what, small, smallCount, big) =>
  console.log(`${what}: ${smallCount} files ${fmt(small)}, 20000 files ${fmt(big)}, ratio ${(big / small).toFixed(2)}`);
line('node switch to paint', base.node, 200, large.node);
line('search keystroke to paint', base.key, 200, large.key);
line('page change to paint', basePages.page, 400, large.page);
