// The program's window in a run: the wait for the shell, and screenshots
// into the results folder. Its folders and environment: program-folders.mjs.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { settled } from '../../ui/tests/pages/settled.mjs';
import { clickScript, stopAll, until } from './webdriver.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const results = process.env.KIVO_RESULTS || path.join(root, 'build/test-results');

/** Waits until the shell shows without its intro. */
export function waitForShell(session) {
  return until('the shell without its intro', () =>
    session.run(`return !!document.querySelector('.m10-shell-surface') && !document.querySelector('[data-testid="boot-overlay"]');`));
}

/**
 * Reloads the window's page after `before` (page code, e.g. storing a
 * language) and waits for the new page's shell: the old page, marked, no
 * longer counts as ready while the reload is on its way.
 */
export async function reloadShell(session, before = '') {
  await session.run(`window.__reloading = true; ${before} location.reload(); return true;`);
  await until('the reloaded shell', () => session.run(`return !window.__reloading && !!document.querySelector('.m10-shell-surface') && !document.querySelector('[data-testid="boot-overlay"]');`));
}

/** Page code that resolves once the page has settled (settled.mjs), for a screenshot. */
export const settledScript = `return await (${settled})();`;

/** Saves the window as `<name>.png` in the results folder once the page has settled. */
export async function windowShot(session, name) {
  await session.run(settledScript);
  fs.mkdirSync(results, { recursive: true });
  fs.writeFileSync(path.join(results, `${name}.png`), await session.screenshot());
}

/**
 * Ends a test file's run: its WebDriver session, the driver and Xvfb, the
 * stand-in API, its folders; fails if the program asked for a host off this machine.
 */
export async function endRun({ session, api, folders = [] }) {
  if (session) await session.delete().catch(() => {});
  try {
    await stopAll();
  } finally {
    await api?.close();
    for (const folder of folders) if (folder) fs.rmSync(folder, { recursive: true, force: true });
  }
}

/** Whether a process of program file `binary` runs with `runtime` as its XDG_RUNTIME_DIR (one test file's program). */
export function programRuns(binary, runtime) {
  const marker = `\0XDG_RUNTIME_DIR=${runtime}\0`;
  const file = fs.realpathSync(binary);
  return fs.readdirSync('/proc').some((pid) => {
    if (!/^\d+$/.test(pid)) return false;
    try {
      return fs.readlinkSync(`/proc/${pid}/exe`) === file && `\0${fs.readFileSync(`/proc/${pid}/environ`, 'latin1')}`.includes(marker);
    } catch {
      return false;
    }
  });
}

/** Signs in through the dialog and waits until the top bar names the user. */
export async function signInAs(session, identifier, password, name) {
  await submitSignIn(session, identifier, password);
  await until('signed in', async () =>
    (await session.run(`return document.querySelector('[data-testid="account-button"]')?.textContent ?? '';`)).includes(name));
}

/** Opens the sign-in dialog from the top bar, fills it and submits it; the caller waits for the outcome it expects. */
export async function submitSignIn(session, identifier, password) {
  await session.run(clickScript('[data-testid="account-button"] span', 'Click to sign in'));
  await until('the sign-in dialog', () => session.run(`return !!document.querySelector('[data-testid="auth-modal"]');`));
  await session.fill('E-mail or phone', identifier);
  await session.fill('Password', password);
  await session.run(clickScript('form button[type=submit]', 'Sign in'));
}
