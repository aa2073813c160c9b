// Page-test harness: serves the built page, drives Debian's Chromium through
// playwright-core and plays the desktop shell for every page it opens.
import { createReadStream, existsSync, mkdirSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { dirname, extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

import { settled } from './settled.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const dist = resolve(here, '../../dist');
const MIME = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.svg': 'image/svg+xml',
  '.png': 'image/png', '.jpg': 'image/jpeg', '.webp': 'image/webp', '.woff2': 'font/woff2', '.json': 'application/json',
};

const shots = process.env.KIVO_RESULTS ? `${process.env.KIVO_RESULTS}/ui-pages` : null;
if (shots) mkdirSync(shots, { recursive: true });

/** Saves a screenshot into the results folder of a CI run, once the page has settled; nothing otherwise. */
export async function screenshot(page, name) {
  if (!shots) return;
  await page.evaluate(settled);
  await page.screenshot({ path: `${shots}/${name}.png` });
}

// Tests wait on conditions; this limit is only a failsafe against a hang,
// long enough for a machine at several times its cores' load.
export const FAILSAFE_MS = 120_000;

/** Resolves once `page` has drawn two more frames: what an input started (a scroll) has begun by then. */
export const nextFrames = (page) =>
  page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => r()))));

/** Polls `check` until it gives a truthy value, which it returns. */
export async function waitFor(check, timeoutMs = FAILSAFE_MS) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out: ${check}`);
    await new Promise((ok) => setTimeout(ok, 25));
  }
}

export const CHROMIUM_ARGS = [
  '--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--no-first-run',
];

function serveDist() {
  if (!existsSync(join(dist, 'index.html'))) throw new Error(`${dist}/index.html is missing: run npm run build first`);
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = normalize(join(dist, path === '/' ? 'index.html' : path));
    if (!file.startsWith(dist + sep) || !existsSync(file) || !statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'content-type': MIME[extname(file)] ?? 'application/octet-stream' });
    createReadStream(file).pipe(res);
  });
  return new Promise((ok) => server.listen(0, '127.0.0.1', () => ok(server)));
}

/**
 * Starts the server and the browser; returns the shell stand-in. apiBaseUrl:
 * the API origin the stand-in shell hands the page (a stand-in API server).
 * commands: (name, args) => reply (or a thrown error text) for the native
 * commands a test plays itself; undefined falls back to the default table.
 */
export async function startHarness({ apiBaseUrl, commands } = {}) {
  const server = await serveDist();
  const origin = `http://127.0.0.1:${server.address().port}`;
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: CHROMIUM_ARGS });
  const context = await browser.newContext({ viewport: { width: 1219, height: 950 } });
  context.setDefaultTimeout(FAILSAFE_MS);
  const windows = new Map(); // label → page
  const log = []; // every message a page sent: {from, type, op|cmd, args}
  const pageErrors = [];
  // The user confirms every root the native side asks about.
  const commandReplies = { get_platform: 'linux', set_install_root: { applied: true } };
  // The shell's updater: what the feed offers (null: up to date), the
  // download events it plays to the caller, and the failure texts to reject with.
  const updater = { offer: null, events: [], checkFailure: null, installFailure: null };
  // What the save dialog answers: a path, or null for a cancelled dialog.
  const dialogs = { save: null };

  // The native manifest file, shared by every window as the file is.
  let manifestText = null;
  function manifestFile(cmd, args) {
    if (cmd === 'manifest_exists') return manifestText !== null;
    if (cmd === 'read_manifest') return manifestText;
    if (cmd === 'write_manifest') {
      manifestText = args.data;
      return null;
    }
    return undefined;
  }

  const watch = (page) => page.on('pageerror', (error) => pageErrors.push(String(error)));

  async function deliver(event, payload, only) {
    for (const [label, page] of windows) {
      if (only && label !== only) continue;
      await page.evaluate(([e, p]) => window.__KIVO__.dispatch(e, p), [event, payload ?? null]).catch(() => undefined);
    }
  }

  async function shellOp(from, op, args) {
    switch (op) {
      case 'window:get_all_windows':
        return [...windows.keys()];
      case 'webview:create_webview_window': {
        if (windows.has(args.label)) throw `a window with label \`${args.label}\` already exists`;
        const page = await context.newPage();
        watch(page);
        windows.set(args.label, page);
        await page.goto(`${origin}/${args.url}`);
        return null;
      }
      case 'event:emit':
        setTimeout(() => deliver(args.event, args.payload), 0);
        return null;
      case 'window:close':
        if ((args.label ?? from) !== 'main') {
          const page = windows.get(args.label ?? from);
          windows.delete(args.label ?? from);
          setTimeout(() => page?.close(), 0);
        }
        return null;
      case 'window:is_decorated':
        return false; // frameless, as the shell runs its windows
      case 'window:is_maximized':
      case 'window:is_fullscreen':
        return false;
      case 'dialog:save':
        return dialogs.save;
      case 'app:version':
        return '0.2.8';
      case 'updater:check':
        if (updater.checkFailure) throw updater.checkFailure;
        return updater.offer;
      case 'updater:download_and_install':
        for (const event of updater.events) await deliver('updater-download', event, from);
        if (updater.installFailure) throw updater.installFailure;
        return null;
      default:
        return null;
    }
  }

  await context.exposeBinding('__kivoHost', async (_source, from, message) => {
    log.push({ from, ...message });
    try {
      const value =
        message.type === 'shell'
          ? await shellOp(from, message.op, message.args ?? {})
          : ((await commands?.(message.cmd, message.args ?? {})) ?? manifestFile(message.cmd, message.args ?? {}) ?? commandReplies[message.cmd] ?? null);
      return { value };
    } catch (error) {
      return { error: String(error) };
    }
  });
  if (apiBaseUrl) await context.addInitScript(`window.__kivoTestApiBaseUrl = ${JSON.stringify(apiBaseUrl)};`);
  await context.addInitScript({ path: join(here, 'fakeShell.js') });
  // Runs in every page before its scripts (stored language, stored stores).
  const addInitScript = (script) => context.addInitScript(script);

  return {
    origin,
    windows,
    log,
    pageErrors,
    addInitScript,
    updater,
    dialogs,
    /** The native manifest file's text (null: no file), for a test to seed or read. */
    manifest: {
      get text() {
        return manifestText;
      },
      set text(value) {
        manifestText = value;
      },
    },
    shellOps: (op) => log.filter((m) => m.type === 'shell' && m.op === op),
    commandsSent: (cmd) => log.filter((m) => m.type !== 'shell' && m.cmd === cmd).map((m) => m.args),
    deliver,
    /**
     * Resolves once every message `page` posted before the call has reached
     * the shell (they reach it in order): the later event that shows a page
     * sent nothing more.
     */
    async messagesIn(page) {
      await page.evaluate(() => window.webkit.messageHandlers.kivo.postMessage({ type: 'invoke', cmd: 'get_platform', args: {} }));
    },
    async openMain(query = '') {
      const page = await context.newPage();
      watch(page);
      windows.set('main', page);
      await page.goto(`${origin}/index.html${query}`);
      return page;
    },
    async stop() {
      await browser.close();
      await new Promise((ok) => server.close(ok));
    },
  };
}

/** A session record as the keyring stand-in hands it to the page, signed in on the stand-in API. */
export async function apiSession(apiOrigin, identifier, password) {
  const res = await fetch(`${apiOrigin}/api/v1/auth/login`, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify({ identifier, password, remember: true }),
  });
  const json = await res.json();
  return { token: json.token, expiresAt: Date.now() + json.expiresIn * 1000, cachedUser: json.item };
}
