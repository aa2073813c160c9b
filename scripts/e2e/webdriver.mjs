// A small W3C WebDriver client for WebKitWebDriver, and the processes an
// end-to-end run needs (Xvfb, the driver), each stopped by its process id.
import { spawn } from 'node:child_process';
import net from 'node:net';

import { assertStayedHome } from './off-machine.mjs';

const ELEMENT_KEY = 'element-6066-11e4-a52e-4f735466cecf';

export function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// Tests wait on conditions; this limit is only a failsafe against a hang, long
// enough for a machine at several times its cores' load.
export const FAILSAFE_MS = 180_000;

// Polls `check` until it gives a truthy value (returned) or the failsafe ends.
export async function until(what, check) {
  const end = Date.now() + FAILSAFE_MS;
  let last;
  while (Date.now() < end) {
    try {
      last = await check();
      if (last) return last;
    } catch (error) {
      last = error;
    }
    await sleep(100);
  }
  throw new Error(`timed out waiting for ${what} (last: ${last})`);
}

export async function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// Processes started here; stopAll() ends each by its id.
const started = [];

export function track(child, name) {
  started.push({ child, name });
  // A program that cannot start fails its test, not the whole run.
  child.on('error', (error) => console.log(`${name}: ${error.message}`));
  return child;
}

// Then fails if a program asked for a host off this machine (off-machine.mjs).
export async function stopAll() {
  for (const { child } of started.reverse()) {
    if (child.exitCode !== null || child.signalCode !== null) continue;
    try {
      process.kill(child.pid, 'SIGTERM');
    } catch {}
    const ended = await Promise.race([
      new Promise((r) => child.once('exit', () => r(true))),
      sleep(3000).then(() => false),
    ]);
    if (!ended) {
      try {
        process.kill(child.pid, 'SIGKILL');
      } catch {}
    }
  }
  assertStayedHome();
}

// Xvfb on a display it picks itself, its screen `size` wide and high;
// resolves with ":N".
export async function startXvfb(size = '1920x1080') {
  const child = track(
    spawn('Xvfb', ['-displayfd', '1', '-screen', '0', `${size}x24`, '-nolisten', 'tcp'], {
      stdio: ['ignore', 'pipe', 'ignore'],
    }),
    'Xvfb',
  );
  return new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error('Xvfb did not report a display')), FAILSAFE_MS);
    child.stdout.on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) {
        clearTimeout(timer);
        resolve(`:${text.trim()}`);
      }
    });
    child.once('exit', (code) => reject(new Error(`Xvfb ended with ${code}`)));
  });
}

export async function startDriver(env) {
  const port = await freePort();
  const child = track(
    spawn('WebKitWebDriver', [`--port=${port}`], { env, stdio: ['ignore', 'inherit', 'inherit'] }),
    'WebKitWebDriver',
  );
  const base = `http://127.0.0.1:${port}`;
  await until('WebKitWebDriver to answer', async () => child.exitCode !== null || (await fetch(`${base}/status`)).ok);
  if (child.exitCode !== null) throw new Error(`WebKitWebDriver ended with ${child.exitCode}`);
  return base;
}

async function call(method, url, body, timeoutMs = FAILSAFE_MS) {
  const response = await fetch(url, {
    method,
    headers: { 'content-type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
    signal: AbortSignal.timeout(timeoutMs),
  });
  const json = await response.json().catch(() => ({}));
  if (!response.ok) {
    const v = json.value || {};
    throw new Error(`${method} ${url}: ${response.status} ${v.error || ''} ${v.message || ''}`);
  }
  return json.value;
}

export class Session {
  static async create(base, binary, args, timeoutMs = FAILSAFE_MS) {
    // A binary that does not allow automation makes this hang: always time out.
    const value = await call(
      'POST',
      `${base}/session`,
      {
        capabilities: {
          alwaysMatch: { 'webkitgtk:browserOptions': { binary, args } },
        },
      },
      timeoutMs,
    );
    return new Session(`${base}/session/${value.sessionId}`);
  }

  constructor(url) {
    this.url = url;
  }

  // Runs `body` in the page as an async function; its result comes back.
  async run(body, ...args) {
    return this.runWithin(FAILSAFE_MS, body, ...args);
  }

  // The same for page work that takes longer than 30 s (benchmarks).
  async runWithin(timeoutMs, body, ...args) {
    if (timeoutMs > 30000) {
      await call('POST', `${this.url}/timeouts`, { script: timeoutMs });
    }
    const script = `const done = arguments[arguments.length - 1];
      (async (...args) => { ${body} })(...Array.from(arguments).slice(0, -1))
        .then((value) => done({ ok: true, value }), (error) => done({ ok: false, error: String(error && error.message || error) }));`;
    const r = await call('POST', `${this.url}/execute/async`, { script, args }, timeoutMs + 5000);
    if (!r.ok) throw new Error(r.error);
    return r.value;
  }

  // Runs `body` where it closes its own window. Its reply may go with the
  // window (the driver then answers that it could not parse the result, or
  // that the window is gone); the caller waits for the window to go.
  async runClosingWindow(body) {
    try {
      await this.run(body);
    } catch (error) {
      if (!/Could not parse script result|no such window/.test(error.message)) throw error;
    }
  }

  // Types `text` key by key into the field that the page script `findField`
  // returns, as the keyboard does (it takes the focus; what it held is cleared
  // first). A value set from a script and announced with a made-up input event
  // was now and then missed by the page on a busy machine; keys are what a
  // user gives it.
  async typeInto(findField, text) {
    const [field, held] = await this.run(`const field = (() => { ${findField} })();
      if (!field) throw new Error('no field');
      return [field, field.value];`);
    const element = `${this.url}/element/${field[ELEMENT_KEY]}`;
    if (held) await call('POST', `${element}/clear`, {});
    await call('POST', `${element}/value`, { text });
  }

  // The same for the field matching `css`.
  async typeKeys(css, text) {
    await this.typeInto(`return document.querySelector(${JSON.stringify(css)});`, text);
  }

  // The same for the input labelled `label` (through its label element).
  async fill(label, value) {
    await this.typeInto(`const tag = [...document.querySelectorAll('label')].find((l) => l.textContent.trim() === ${JSON.stringify(label)});
      return tag && (tag.control || document.getElementById(tag.htmlFor));`, value);
  }

  // Every window of the program (the main window and its popouts) and the one
  // that find, run and screenshot act on.
  async windowHandles() {
    return call('GET', `${this.url}/window/handles`);
  }

  async currentWindow() {
    return call('GET', `${this.url}/window`);
  }

  async switchToWindow(handle) {
    await call('POST', `${this.url}/window`, { handle });
  }

  async screenshot() {
    return Buffer.from(await call('GET', `${this.url}/screenshot`), 'base64');
  }

  async delete() {
    await call('DELETE', this.url);
  }
}

// Page scripts for Session.run: bridge calls, clicks and typing as a user would.
const post = (message) => `return await window.webkit.messageHandlers.kivo.postMessage(${message});`;
export const invokeScript = (cmd, args = {}) => post(`{type: 'invoke', cmd: ${JSON.stringify(cmd)}, args: ${JSON.stringify(args)}}`);
export const shellOpScript = (op, args = {}) => post(`{type: 'shell', op: ${JSON.stringify(op)}, args: ${JSON.stringify(args)}}`);

// Clicks the first element matching `css` whose text is `text`.
// A disabled control ignores the click: one still disabled (a form the page
// has not yet drawn with what was typed, on a busy machine) is clicked once
// it is enabled, within the failsafe, so a click is never lost.
export const clickScript = (css, text) => `
  const find = () => [...document.querySelectorAll(${JSON.stringify(css)})].find((e) => e.textContent.trim() === ${JSON.stringify(text)});
  let el = find();
  if (!el) throw new Error('no ' + ${JSON.stringify(`${css} "${text}"`)});
  const end = Date.now() + ${FAILSAFE_MS - 15_000};
  while (el.disabled || el.getAttribute('aria-disabled') === 'true') {
    if (Date.now() > end) throw new Error(${JSON.stringify(`${css} "${text}" stayed disabled`)});
    await new Promise((r) => setTimeout(r, 50));
    el = find() ?? el;
  }
  el.click();
  return true;`;
