// One package downloaded from two windows of the real program: each window's
// page runs the page's own download code (the install engine's bundle)
// against the real native commands and the stand-in API server.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';

import { startApiServer } from '../../tests/fakes/api-server/server.mjs';
import { pageModuleScript } from './page-bundle.mjs';
import { programFolders } from './program-folders.mjs';
import { endRun } from './program-window.mjs';
import { Session, shellOpScript, startDriver, startXvfb, until } from './webdriver.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const binary = process.env.KIVO_BINARY || path.join(root, 'build/debug/kivo-plugin-manager');
const SIZE = 3_000_000;
const HELD_AT = 400_000;

describe('one package downloaded from two windows', () => {
  let session;
  let api;
  let runtime;
  let downloadsDir;
  let bundle;
  let auth;
  let mainWindow;
  const body = Buffer.from(Array.from({ length: SIZE }, (_, i) => (i * 13 + 5) & 0xff));
  const pageReady = () => until('the page', () => session.run(`return !!window.__KIVO__ && document.readyState === 'complete' && !window.__reloading;`));
  const loadEngine = async () => {
    await pageReady();
    await session.run(`${bundle}\nreturn true;`);
  };
  // Starts the download in the current window; its outcome lands in window.__download.
  const startDownload = () =>
    session.run(
      `window.__download = null;
       window.__kivoInstalls.downloadPackage({ url: args[0], fileName: 'two.zip', downloadId: 'pkg-two', headers: args[1], limits: { stallMs: 600000, retryDelayMs: 1000 } })
         .then((r) => { window.__download = { ok: true, path: r.filePath, resumed: r.resumed }; },
               (e) => { window.__download = { ok: false, error: e.message }; });
       return true;`,
      `${api.origin}/api/v1/packages/pkg-two/download`,
      auth,
    );
  const outcome = () => until('the download to end', () => session.run('return window.__download;'));
  const recordBytes = () => session.run(`return JSON.parse(localStorage.getItem('kivo_dl_resume_pkg-two') ?? 'null')?.bytes ?? 0;`);

  before(async () => {
    api = await startApiServer();
    api.state.data.downloads.add('package', 'pkg-two', 'two.zip', body);
    const folders = programFolders('kivo-downloads-e2e-');
    runtime = folders.runtime;
    downloadsDir = path.join(folders.dataRoot, 'downloads');
    const env = await folders.env(await startXvfb(), { KIVO_API_BASE_URL: api.origin });
    session = await Session.create(await startDriver(env), binary, ['--automation']);
    bundle = await pageModuleScript('scripts/e2e/install-engine.entry.ts', '__kivoInstalls');
    auth = { Authorization: `Bearer ${api.state.openSession('u-member')}` };
    mainWindow = await session.currentWindow();
    await loadEngine();
  });

  after(() => endRun({ session, api, folders: [runtime] }));

  it('the second window is refused while the first downloads, and resumes the partial once the first page is gone', async () => {
    // The main window's transfer delivers the package's first bytes in four
    // reads and then nothing more (its network answer is played by the page,
    // so what reaches the disk does not wait on how WebKit batches a body).
    // The resume record follows the reads whose saves have answered.
    await session.run(
      `const head = Uint8Array.from(atob(args[0]), (c) => c.charCodeAt(0));
       const quarter = head.length / 4;
       const reads = new ReadableStream({ start: (c) => { for (let at = 0; at < head.length; at += quarter) c.enqueue(head.slice(at, at + quarter)); } });
       // Only the package's request: the page's own requests (the catalogue, posts) go on as they were.
       const pageFetch = window.fetch;
       window.fetch = async (input, init) => String(input?.url ?? input).endsWith('/packages/pkg-two/download')
         ? new Response(reads, { headers: { 'content-length': String(args[1]) } })
         : pageFetch(input, init);
       return true;`,
      body.subarray(0, HELD_AT).toString('base64'),
      SIZE,
    );
    await startDownload();
    const partial = path.join(downloadsDir, 'two.zip');
    // Once every read is on disk, the record counts all of them.
    await until('the first bytes on disk and in the record', async () => {
      const recorded = await recordBytes();
      const size = fs.existsSync(partial) ? fs.statSync(partial).size : -1;
      if (recorded === HELD_AT && size === HELD_AT) return true;
      const outcome = await session.run('return window.__download;');
      throw new Error(`record ${recorded} bytes, file ${size}, outcome ${JSON.stringify(outcome)}, folder ${fs.existsSync(downloadsDir) ? fs.readdirSync(downloadsDir) : 'none'}`);
    });

    await session.run(shellOpScript('webview:create_webview_window', {
      label: 'second', url: 'index.html', title: 'Second', width: 640, height: 480,
      minWidth: 0, minHeight: 0, visible: true, transparent: false, decorations: true,
    }));
    const second = await until('the second window', async () => (await session.windowHandles()).find((h) => h !== mainWindow));
    await session.switchToWindow(second);
    await loadEngine();
    await startDownload();
    assert.deepEqual(await outcome(), { ok: false, error: 'This package is already being downloaded in another window' });
    // Untouched: the refused download would have started the file afresh.
    assert.equal(fs.statSync(partial).size, HELD_AT);

    // The main window's page goes away, and its claim with it.
    await session.switchToWindow(mainWindow);
    await session.run(`window.__reloading = true; location.reload(); return true;`);
    await pageReady();
    await session.switchToWindow(second);
    await startDownload();
    const done = await outcome();
    assert.equal(done.ok, true, done.error);
    assert.equal(done.resumed, true);
    assert.deepEqual(api.state.data.downloads.requests.map((r) => r.range), [`bytes=${HELD_AT}-`]);
    assert.ok(fs.readFileSync(done.path).equals(body));
    assert.equal(fs.existsSync(partial), false);
  });
});
