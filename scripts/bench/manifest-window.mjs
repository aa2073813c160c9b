// Large manifests in the program window: 40,000 records (the store half's
// document, its files on disk in the grading application's folders, so the
// start's scan and check keep every record) in the data root, the program
// started, then as a user does: the Manager tab clicked once the intro has
// ended, and in its sidebar the plugins installed from packages. Times from
// the program's start to the shell shown, to the Manager's sidebar drawn and
// to the plugins' listing drawn (goal: under 3 s on an idle machine).
// Run through scripts/bench/manifest.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { programFolders } from '../e2e/program-folders.mjs';
import { waitForShell } from '../e2e/program-window.mjs';
import { Session, startDriver, startXvfb, stopAll } from '../e2e/webdriver.mjs';
import { documentText, records } from './manifest-document.mjs';

const [binary] = process.argv.slice(2);
const COUNT = 40000;
const GOAL_MS = 3000;

/** The files the records name, empty: a removed record's are gone, as its record says. */
function layFiles(list) {
  const folders = new Set();
  for (const r of list) {
    if (r.status === 'removed') continue;
    for (const file of r.installedFiles) {
      const folder = path.dirname(file);
      if (!folders.has(folder)) fs.mkdirSync(folder, { recursive: true });
      folders.add(folder);
      fs.writeFileSync(file, '');
    }
  }
}

/**
 * In the page: clicks the element `css` finds (with `text` when given), then
 * answers the wall-clock time at which `drawn` first held and a frame was
 * painted after it.
 */
const clickUntilDrawn = (css, text, drawn) => `
  const target = [...document.querySelectorAll(${JSON.stringify(css)})].find((e) => ${JSON.stringify(text ?? null)} === null || e.textContent.trim() === ${JSON.stringify(text ?? null)});
  if (!target) throw new Error('nothing to click: ${css}');
  target.click();
  const frame = () => new Promise((r) => requestAnimationFrame(r));
  while (!(${drawn})) await frame();
  await frame();
  return Date.now();`;

const folders = programFolders('kivo-manifest-window-bench-');
let session;
try {
  const list = records(COUNT, folders.resolveDir);
  layFiles(list);
  for (const dir of ['PowerGrades', 'Fusion/Scripts']) fs.mkdirSync(path.join(folders.resolveDir, dir), { recursive: true });
  fs.mkdirSync(folders.dataRoot, { recursive: true });
  const text = documentText(COUNT, folders.resolveDir, list);
  fs.writeFileSync(path.join(folders.dataRoot, 'manifest.json'), text);

  const display = await startXvfb();
  const driver = await startDriver(await folders.env(display));
  const t0 = Date.now();
  session = await Session.create(driver, binary, ['--automation']);
  await waitForShell(session);
  const shown = Date.now();
  const sidebar = await session.run(
    clickUntilDrawn('[role=tab]', 'Manager', `document.querySelector('.m10-surface-active [data-manager-sidebar] [data-pinned="kivo"]')`),
  );
  const listed = await session.run(
    clickUntilDrawn('.m10-surface-active [data-pinned="kivo"]', null, `document.querySelector('.m10-surface-active [data-manager-content] [data-card]')`),
  );
  const total = listed - t0;
  console.log(`${COUNT.toLocaleString('en')} records (${(text.length / 1e6).toFixed(1)} MB) in the program window:`);
  console.log(`  start to the shell shown (intro ended)  ${String(shown - t0).padStart(6)} ms`);
  console.log(`  start to the Manager's sidebar drawn    ${String(sidebar - t0).padStart(6)} ms`);
  console.log(`  start to its plugins listed             ${String(total).padStart(6)} ms (goal < ${GOAL_MS} ms idle) ${total < GOAL_MS ? 'OK' : 'OVER'}`);
  console.log(`load average: ${os.loadavg()[0].toFixed(1)} on ${os.cpus().length} cores`);
  process.exitCode = total < GOAL_MS ? 0 : 1;
} finally {
  if (session) await session.delete().catch(() => {});
  await stopAll();
  folders.remove();
}
