// End to end: the real program under its own Xvfb, driven through
// WebKitWebDriver. Writes a JUnit report to $KIVO_RESULTS/e2e.xml.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { stayHome } from './program-folders.mjs';
import { FAILSAFE_MS, Session, sleep, startDriver, startXvfb, stopAll, track, until } from './webdriver.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const binary = process.env.KIVO_BINARY || path.join(root, 'build/debug/kivo-plugin-manager');
const dragSource = path.join(path.dirname(binary), 'tests/fakes/kivo-fake-drag-source');
const dropTarget = path.join(path.dirname(binary), 'tests/fakes/kivo-fake-drop-target');
const results = process.env.KIVO_RESULTS || path.join(root, 'build/test-results');

// Posts one bridge message from the page's top frame.
const post = (message) => `return await window.webkit.messageHandlers.kivo.postMessage(${message});`;
const invoke = (cmd, args = {}) => post(`{type: 'invoke', cmd: ${JSON.stringify(cmd)}, args: ${JSON.stringify(args)}}`);
const shellOp = (op, args = {}) => post(`{type: 'shell', op: ${JSON.stringify(op)}, args: ${JSON.stringify(args)}}`);

async function rejection(session, body) {
  try {
    const value = await session.run(body);
    return `resolved: ${JSON.stringify(value)}`;
  } catch (error) {
    return error.message;
  }
}

const cases = [];
const test = (name, body) => cases.push({ name, body });
const ctx = {};

test('the page loads in the main window with the bridge', async () => {
  const label = await until('the page and its bridge', () =>
    ctx.session.run(
      `return document.readyState === 'complete' && document.getElementById('root')?.childElementCount > 0 && window.__KIVO__ ? window.__KIVO__.label : null;`,
    ),
  );
  assert.equal(label, 'main');
  assert.equal(await ctx.session.run(`return location.origin + location.pathname;`), 'kivo://localhost/index.html');
});

test('the main window is sized for its monitor and the page runs under the security policy', async () => {
  // 1920 x 1080 at scale 1: the default width and height.
  assert.deepEqual(await ctx.session.run(shellOp('window:inner_size')), { width: 1219, height: 950 });
  const inlineRan = await ctx.session.run(`
    window.__inlineRan = false;
    const s = document.createElement('script');
    s.textContent = 'window.__inlineRan = true';
    document.head.appendChild(s);
    await new Promise((r) => setTimeout(r, 50));
    return window.__inlineRan;`);
  assert.equal(inlineRan, false, 'an inline script must be refused by script-src');
  const fetched = await ctx.session.run(`
    try { await fetch('http://127.0.0.1:9/x'); return 'fetched'; } catch (e) { return 'blocked'; }`);
  assert.equal(fetched, 'blocked');
  assert.equal(await ctx.session.run(`await navigator.clipboard.writeText('kivo clipboard'); return 'written';`), 'written');
});

test('a native command answers the page', async () => {
  assert.equal(await ctx.session.run(invoke('get_platform')), 'linux');
  assert.equal(await ctx.session.run(invoke('get_manager_version')), '0.1.0');
  assert.equal(await rejection(ctx.session, invoke('choose_folder')), 'Use frontend dialog plugin instead');
  assert.equal(await rejection(ctx.session, invoke('no_such_command')), 'Command no_such_command not found');
});

test('a sub-frame cannot call the bridge', async () => {
  const answer = await ctx.session.run(`
    const frame = document.createElement('iframe');
    document.body.appendChild(frame);
    try {
      return await frame.contentWindow.webkit.messageHandlers.kivo.postMessage({type: 'invoke', cmd: 'get_platform', args: {}});
    } catch (error) {
      return 'refused: ' + (error && error.message || error);
    } finally {
      frame.remove();
    }`);
  assert.equal(answer, 'refused: Command get_platform not found');
});

test('a byte body reaches its command unchanged, and only from the top page with the window key', async () => {
  const r = await ctx.session.run(`
    const bytes = new Uint8Array(256).map((_, i) => i);
    const named = { fileName: 'body road.zip' };
    await window.__KIVO__.invokeBytes('save_package_chunk', named, 'data', new Uint8Array(0));
    const saved = await window.__KIVO__.invokeBytes('save_package_chunk', named, 'data', bytes);
    const address = 'kivo://localhost/__kivo/invoke?cmd=save_package_chunk&bytes=data&args=' + encodeURIComponent(JSON.stringify(named));
    const answer = async (response) => [response.status, await response.json()];
    const bare = await answer(await fetch(address, { method: 'POST', body: bytes }));
    const forged = await answer(await fetch(address, { method: 'POST', body: bytes, headers: { 'X-Kivo-Key': 'f'.repeat(32) } }));
    const frame = document.createElement('iframe');
    document.body.appendChild(frame);
    let fromFrame;
    try { fromFrame = await answer(await frame.contentWindow.fetch(address, { method: 'POST', body: bytes })); } finally { frame.remove(); }
    let unknown;
    try { await window.__KIVO__.invokeBytes('no_such_command', {}, 'data', bytes); } catch (e) { unknown = e; }
    return { saved, bare, forged, fromFrame, unknown };`);
  assert.equal(r.saved.size, 256);
  assert.deepEqual([...fs.readFileSync(r.saved.path)], Array.from({ length: 256 }, (_, i) => i));
  const refused = [403, { ok: false, error: 'Command save_package_chunk not found' }];
  assert.deepEqual(r.bare, refused, 'no key');
  assert.deepEqual(r.forged, refused, 'a wrong key');
  assert.deepEqual(r.fromFrame, refused, 'a sub-frame');
  assert.equal(fs.statSync(r.saved.path).size, 256, 'a refused request wrote nothing');
  assert.equal(r.unknown, 'Command no_such_command not found');
});

test('byte calls numbered in a chain run in number order, and none after a failed one', async () => {
  const r = await ctx.session.run(`
    const named = { fileName: 'ordered road.zip' };
    const piece = (n) => new Uint8Array(3).fill(n);
    const send = (seq, args = named) =>
      window.__KIVO__.invokeBytes('save_package_chunk', args, 'data', piece(seq), { chain: 'c1', seq }).then((v) => v, (e) => 'error: ' + e);
    await window.__KIVO__.invokeBytes('save_package_chunk', named, 'data', new Uint8Array(0));
    // Sent last to first: each waits for the ones before it.
    const [two, one, zero] = await Promise.all([send(2), send(1), send(0)]);
    const failed = await send(3, {});
    const after = await send(4);
    const again = await window.__KIVO__.invokeBytes('save_package_chunk', named, 'data', piece(9), { chain: 'c2', seq: 0 });
    return { sizes: [zero.size, one.size, two.size], path: two.path, failed, after, again: again.size };`);
  assert.deepEqual(r.sizes, [3, 6, 9]);
  assert.match(r.failed, /^error: invalid args `fileName`/);
  assert.equal(r.after, 'error: Command save_package_chunk did not run: an earlier piece of this transfer failed');
  assert.equal(r.again, 12, 'another chain goes on');
  assert.deepEqual([...fs.readFileSync(r.path)], [0, 0, 0, 1, 1, 1, 2, 2, 2, 9, 9, 9]);
});

test('shell operations follow the permission set', async () => {
  assert.equal(await ctx.session.run(shellOp('app:version')), '0.2.8');
  assert.equal(
    await rejection(ctx.session, shellOp('window:set_background_color', { color: [0, 0, 0, 0] })),
    'window:set_background_color not allowed on window main',
  );
  assert.equal(
    await rejection(ctx.session, shellOp('shell:open', { path: 'file:///etc/passwd' })),
    'only http, https and mailto addresses can be opened',
  );
});

test('events reach the pages', async () => {
  const payload = await ctx.session.run(`
    const got = new Promise((resolve) => {
      const stop = window.__KIVO__.listen('sync:lang-changed', (p) => { stop(); resolve(p); });
    });
    await window.webkit.messageHandlers.kivo.postMessage({type: 'shell', op: 'event:emit', args: {event: 'sync:lang-changed', payload: 'en'}});
    return await got;`);
  assert.equal(payload, 'en');
});

test('a popout opens by label and closes', async () => {
  const spec = { label: 'kivo-popout-archive', url: 'index.html?window=archive', title: 'Archive', width: 1219, height: 950, minWidth: 960, minHeight: 950, visible: true };
  assert.equal(await ctx.session.run(shellOp('webview:create_webview_window', spec)), null);
  assert.deepEqual((await ctx.session.run(shellOp('window:get_all_windows'))).sort(), ['kivo-popout-archive', 'main']);
  assert.match(await rejection(ctx.session, shellOp('webview:create_webview_window', spec)), /already exists/);
  assert.equal(await ctx.session.run(shellOp('window:is_visible', { label: 'kivo-popout-archive' })), true);
  assert.equal(await ctx.session.run(shellOp('window:title', { label: 'kivo-popout-archive' })), 'Archive');
  assert.match(
    await rejection(ctx.session, shellOp('webview:create_webview_window', { ...spec, label: 'kivo-popout-admin', url: 'https://example.com/' })),
    /not a page of this app/,
  );

  await ctx.session.run(shellOp('window:close', { label: 'kivo-popout-archive' }));
  await until('the popout to close', async () =>
    !(await ctx.session.run(shellOp('window:get_all_windows'))).includes('kivo-popout-archive'),
  );
});

test('native dialogs answer the chosen path, or null when cancelled', async () => {
  const xdotool = (args) => new Promise((resolve) =>
    spawn('xdotool', args, { env: ctx.env, stdio: 'ignore' }).once('exit', resolve));
  // Answers the dialog titled `title` with the given keys once it is on
  // screen. Only a mapped window may take the focus: GTK names the dialog's
  // window before it maps it, and focusing it then fails (BadMatch ends
  // xdotool), so the keys went to another window now and then.
  const answer = async (title, keys) => {
    await xdotool(['search', '--sync', '--onlyvisible', '--name', title, 'windowfocus', '--sync']);
    await xdotool(['key', '--clearmodifiers', ...keys]);
  };
  const pending = ctx.session.run(shellOp('dialog:save', {
    title: 'Export users', defaultPath: 'kivo-users-e2e.csv', filters: [{ name: 'CSV', extensions: ['csv'] }],
  }));
  await answer('Export users', ['Return']);
  const saved = await pending;
  assert.equal(path.basename(saved), 'kivo-users-e2e.csv');

  const cancelled = ctx.session.run(shellOp('dialog:open', { title: 'Choose Folder', directory: true }));
  await answer('Choose Folder', ['Escape']);
  assert.equal(await cancelled, null);
});

test('closing the main window hides it; a second start shows it again', async () => {
  await ctx.session.run(shellOp('window:close'));
  assert.equal(await ctx.session.run(shellOp('window:is_visible')), false);
  assert.deepEqual(await ctx.session.run(shellOp('window:get_all_windows')), ['main']);

  const second = track(spawn(binary, [], { env: ctx.env, stdio: ['ignore', 'pipe', 'pipe'] }), 'second start');
  let output = '';
  second.stdout.on('data', (c) => (output += c));
  second.stderr.on('data', (c) => (output += c));
  const code = await Promise.race([
    new Promise((resolve) => second.once('exit', resolve)),
    sleep(FAILSAFE_MS).then(() => 'still running'),
  ]);
  assert.equal(code, 0, `the second start should hand over and end: ${output}`);
  await until('the main window to be shown', () => ctx.session.run(shellOp('window:is_visible')));
});

test('files dragged in from another program reach the page as drag-drop events', async () => {
  const file = path.join(ctx.env.XDG_RUNTIME_DIR, 'Look.cube');
  fs.writeFileSync(file, 'LUT_3D_SIZE 2\n');
  await ctx.session.run(`
    window.__drops = [];
    window.__KIVO__.listen('drag-drop', (p) => window.__drops.push(p));`);
  const source = track(spawn(dragSource, [file], { env: ctx.env, stdio: ['ignore', 'pipe', 'inherit'] }), 'drag source');
  await new Promise((resolve) => source.stdout.once('data', resolve));
  // The main window is centred on the 1920 x 1080 screen: its page starts at (350, 65).
  const xdotool = (args) => new Promise((resolve) =>
    spawn('xdotool', args, { env: ctx.env, stdio: 'inherit' }).once('exit', resolve));
  await xdotool(['mousemove', '100', '100', 'mousedown', '1', 'sleep', '0.1', 'mousemove', '130', '130',
    'sleep', '0.1', 'mousemove', '400', '300', 'sleep', '0.2', 'mousemove', '700', '500', 'sleep', '0.3',
    'mousemove', '710', '510', 'sleep', '0.3', 'mouseup', '1']);
  const drops = await until('the drop event', async () => {
    const d = await ctx.session.run(`return window.__drops;`);
    return d.some((e) => e.type === 'drop') && d;
  });
  const types = drops.map((e) => e.type);
  assert.equal(types[0], 'enter');
  assert.deepEqual(drops[0].paths, [file]);
  assert.ok(types.includes('over'));
  const drop = drops.find((e) => e.type === 'drop');
  assert.deepEqual(drop.paths, [file]);
  assert.deepEqual(drop.position, { x: 360, y: 445 });
  assert.ok(!types.includes('leave'), `a drop is not a leave: ${types}`);
});

test('screenshot of the main window', async () => {
  await ctx.session.run(`await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));`);
  const png = await ctx.session.screenshot();
  assert.ok(png.length > 1000);
  fs.writeFileSync(path.join(results, 'e2e-main-window.png'), png);
});

test('a drag-out started from the page drops its files as a uri-list', async () => {
  const target = track(spawn(dropTarget, [], { env: ctx.env, stdio: ['ignore', 'pipe', 'inherit'] }), 'drop target');
  let printed = '';
  target.stdout.on('data', (d) => { printed += d; });
  await until('the drop target', () => printed.includes('ready'));
  const xdotool = (args) => new Promise((resolve) =>
    spawn('xdotool', args, { env: ctx.env, stdio: 'inherit' }).once('exit', resolve));
  // The button is held on the page, as in the Manager's drag gesture.
  await xdotool(['mousemove', '900', '400', 'mousedown', '1']);
  const paths = ['/tmp/kivo e2e/a.drx', '/tmp/kivo e2e/\u00fc.drx'];
  assert.equal(await ctx.session.run(invoke('start_file_drag', { paths })), null);
  await sleep(300);
  await xdotool(['mousemove', '600', '600', 'sleep', '0.1', 'mousemove', '100', '800', 'sleep', '0.2',
    'mousemove', '110', '810', 'sleep', '0.3', 'mouseup', '1']);
  const out = await until('the dropped files', () => printed.includes('end') && printed);
  const uris = out.split('\n').filter((l) => l.startsWith('file:'));
  assert.deepEqual(uris, ['file:///tmp/kivo%20e2e/a.drx', 'file:///tmp/kivo%20e2e/%C3%BC.drx']);
});

test('the window stays at the app: outside links, location changes, top navigations and new windows go nowhere; the player frame loads', async () => {
  const { player, other } = ctx.sites;
  const away = (name) => `${other.origin}/${name}`;
  // The player's frame loads and says so.
  const frame = await ctx.session.run(`
    const heard = new Promise((resolve) => window.addEventListener('message', (e) => {
      if (e.origin === ${JSON.stringify(player.origin)}) resolve(e.data);
    }));
    const frame = document.createElement('iframe');
    frame.id = 'player-frame';
    frame.src = ${JSON.stringify(`${player.origin}/player`)};
    document.body.appendChild(frame);
    return await heard;`);
  assert.equal(frame, 'player loaded');
  await ctx.session.run(`document.getElementById('player-frame').remove(); window.__stayed = 'yes';`);

  // Each attempt runs in its own call: a navigation that went through would
  // end the page the call runs in.
  const attempt = (body) => ctx.session.run(body).catch((error) => `call ended: ${error.message}`);
  const click = (href, target) => attempt(`const a = document.createElement('a');
    a.href = ${JSON.stringify(href)}; a.target = ${JSON.stringify(target)};
    document.body.appendChild(a); a.click(); a.remove();`);
  await click(away('link'), '_self');
  await click(away('link-blank'), '_blank');
  await attempt(`window.open(${JSON.stringify(away('window-open'))}); return null;`);
  await attempt(`location.href = ${JSON.stringify(away('location'))};`);
  // A link in a sub-frame aimed at the top frame.
  await attempt(`const frame = document.createElement('iframe');
    document.body.appendChild(frame);
    const a = frame.contentDocument.createElement('a');
    a.href = ${JSON.stringify(away('top'))}; a.target = '_top';
    frame.contentDocument.body.appendChild(a); a.click(); frame.remove();`);
  // The player's origin may fill a frame, never the window: this trip is
  // stopped when its answer arrives. Wait for that answer, then give every
  // refusal a moment to have acted.
  await attempt(`location.href = ${JSON.stringify(`${player.origin}/main-frame`)};`);
  await until('the main frame request at the player origin', () => player.requests.includes('/main-frame'));
  await sleep(500);
  assert.equal(await ctx.session.run(`return location.href;`), 'kivo://localhost/index.html');
  assert.equal(await ctx.session.run(`return window.__stayed;`), 'yes');
  assert.deepEqual(other.requests, [], 'nothing may reach another origin');
  assert.deepEqual(await ctx.session.run(shellOp('window:get_all_windows')), ['main']);
});

test('ending the session runs the exit work', async () => {
  const stamp = path.join(ctx.env.XDG_RUNTIME_DIR, 'kivo-node-toggle-quit-stamp');
  const before = Math.floor(Date.now() / 1000);
  await ctx.session.delete();
  ctx.session = null;
  const text = await until('the quit stamp', () => fs.existsSync(stamp) && fs.readFileSync(stamp, 'utf8'));
  assert.match(text, /^[1-9][0-9]*$/);
  assert.ok(Number(text) >= before);
});

// A local web site on its own origin that records the paths asked of it.
// `/player` is the embedded player's page: it tells its parent it loaded.
function startSite() {
  const requests = [];
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://site');
    requests.push(url.pathname);
    res.setHeader('content-type', 'text/html; charset=utf-8');
    if (url.pathname !== '/player') return res.end('<!doctype html><title>elsewhere</title>');
    res.end(`<!doctype html><title>player</title><script>parent.postMessage('player loaded', '*');</script>`);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => {
    resolve({ server, requests, origin: `http://127.0.0.1:${server.address().port}` });
  }));
}

function junit(outcomes) {
  const esc = (s) => String(s).replace(/[<>&"]/g, (c) => ({ '<': '&lt;', '>': '&gt;', '&': '&amp;', '"': '&quot;' })[c]);
  const failures = outcomes.filter((o) => o.error).length;
  const body = outcomes
    .map((o) => `  <testcase classname="e2e.shell" name="${esc(o.name)}" time="${(o.ms / 1000).toFixed(3)}">` +
      (o.error ? `<failure message="${esc(o.error.message)}">${esc(o.error.stack)}</failure>` : '') + '</testcase>')
    .join('\n');
  return `<?xml version="1.0" encoding="UTF-8"?>\n<testsuite name="e2e" tests="${outcomes.length}" failures="${failures}">\n${body}\n</testsuite>\n`;
}

async function main() {
  fs.mkdirSync(results, { recursive: true });
  const outcomes = [];
  const runtime = fs.mkdtempSync(path.join(os.tmpdir(), 'kivo-e2e-'));
  fs.chmodSync(runtime, 0o700);
  fs.mkdirSync(path.join(runtime, 'data'));
  try {
    const display = await startXvfb();
    ctx.sites = { player: await startSite(), other: await startSite() };
    ctx.env = { ...process.env, ...(await stayHome()), DISPLAY: display, KIVO_VIDEO_PLAYER_ORIGIN: ctx.sites.player.origin, XDG_RUNTIME_DIR: runtime, XDG_DATA_HOME: path.join(runtime, 'data'), NO_AT_BRIDGE: '1' };
    const driver = await startDriver(ctx.env);
    ctx.session = await Session.create(driver, binary, ['--automation']);
    for (const c of cases) {
      const t0 = Date.now();
      let error = null;
      try {
        await c.body();
      } catch (e) {
        error = e;
      }
      outcomes.push({ name: c.name, ms: Date.now() - t0, error });
      console.log(`${error ? 'FAIL' : 'ok  '} ${c.name}${error ? `\n     ${error.message}` : ''}`);
    }
  } catch (error) {
    outcomes.push({ name: 'start the program under WebDriver', ms: 0, error });
    console.log(`FAIL start: ${error.message}`);
  } finally {
    if (ctx.session) await ctx.session.delete().catch(() => {});
    await stopAll().catch((error) => outcomes.push({ name: 'the program stays on this machine', ms: 0, error }));
    for (const site of Object.values(ctx.sites || {})) site.server.close();
    fs.rmSync(runtime, { recursive: true, force: true });
  }
  fs.writeFileSync(path.join(results, 'e2e.xml'), junit(outcomes));
  process.exit(outcomes.some((o) => o.error) ? 1 : 0);
}

main();
