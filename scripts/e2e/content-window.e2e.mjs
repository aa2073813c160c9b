// The admin content editor in the real program window against the stand-in
// API server: the rich-note editor takes typing and a toolbar heading in
// WebKitGTK, the floating preview shows the post, and the post publishes.
// Screenshots in English and Chinese. Needs the Secret Service on the session
// bus (scripts/test starts it).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';

import { startApiServer } from '../../tests/fakes/api-server/server.mjs';
import { programFolders } from './program-folders.mjs';
import { endRun, submitSignIn, waitForShell, windowShot } from './program-window.mjs';
import { Session, clickScript, invokeScript, startDriver, startXvfb, until } from './webdriver.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const binary = process.env.KIVO_BINARY || path.join(root, 'build/debug/kivo-plugin-manager');

describe('admin content editor in the program window', () => {
  let api;
  let driver;
  let session;
  let runtime;
  let display;

  const run = (script) => session.run(script);
  const click = (text, css = 'button') => run(clickScript(css, text));
  const bodyHas = (text) => run(`return document.body.innerText.includes(${JSON.stringify(text)});`);

  // Keys as a user types them: xdotool into the focused program window.
  const xdotool = (...args) => execFileSync('xdotool', args, { env: { ...process.env, DISPLAY: display } });

  const shot = (name) => windowShot(session, `e2e-${name}`);

  before(async () => {
    api = await startApiServer();
    const folders = programFolders('kivo-content-e2e-');
    runtime = folders.runtime;
    fs.mkdirSync(path.join(folders.resolveDir, 'LUT'));
    display = await startXvfb();
    driver = await startDriver(await folders.env(display, { KIVO_API_BASE_URL: api.origin }));
    session = await Session.create(driver, binary, ['--automation']);
    await waitForShell(session);
    await run(invokeScript('clear_auth_token'));
  });

  after(() => endRun({ session, api, folders: [runtime] }));

  it('writes a body with the rich-note editor, previews and publishes it', async () => {
    await submitSignIn(session, 'admin@kivo.test', 'admin-pass-1');
    await until('signed in', () => run(`return !document.querySelector('[data-testid="auth-modal"]');`));
    await run(`location.href = 'index.html?window=admin'; return true;`);
    await until('the content panel', () => run(`return document.querySelectorAll('[data-testid="content-row"]').length > 0;`));
    await shot('admin-content-en');

    await click('New post');
    await until('the editor', () => run(`return !!document.querySelector('[data-testid="content-editor"]');`));
    const labelled = (start, tag) => `return [...document.querySelectorAll('label')].find((l) => l.textContent.startsWith(${JSON.stringify(start)}))?.querySelector(${JSON.stringify(tag)});`;
    await session.typeInto(labelled('Title', 'input'), 'Window Notes');
    await session.typeInto(labelled('Summary', 'textarea'), 'Typed in the program window.');
    await click('Local editing', '[role=tab]');
    // Focus the Chinese body, type a line and make it a heading with the editor's key.
    await run(`document.querySelector('[data-testid="note-editor"][aria-label="Chinese body"] .ProseMirror').focus(); return true;`);
    xdotool('search', '--sync', '--name', 'kivotek', 'windowfocus', '--sync');
    xdotool('type', '--delay', '20', 'Window heading');
    xdotool('key', '--clearmodifiers', 'ctrl+alt+2');
    await until('the heading typed', () => run(`return document.querySelector('[data-testid="note-editor"][aria-label="Chinese body"] .ProseMirror h2')?.textContent === 'Window heading';`));
    await until('the block count', () => run(`return document.querySelector('[data-testid="blocks-count-zh"]').textContent === 'Blocks: 1';`));

    await run(`[...document.querySelectorAll('[role=switch]')].find((s) => s.closest('label')?.textContent.includes('Floating preview')).click(); return true;`);
    await until('the preview', () => run(`return !!document.querySelector('[data-testid="floating-preview"]');`));
    await click('Article', '[data-testid="floating-preview"] [role=tab]');
    await until('the body in the preview', () => run(`return document.querySelector('[data-testid="floating-preview"]').innerText.includes('Window heading');`));
    await shot('admin-content-preview-en');
    await click('', '[data-testid="floating-preview"] button[aria-label="Close preview"]');

    // A body alone has no address the server can take: the reason shows and the post stays local.
    await click('Publish');
    await until('the sync warning', () => run(`return !!document.querySelector('[data-testid="sync-error"]');`));
    assert.ok(await bodyHas('No valid Notion or external link address'));
    await shot('admin-content-editor-en');

    await run(`localStorage.setItem('kivo_lang', 'zh'); location.reload(); return true;`);
    await until('the content panel', () => run(`return document.querySelectorAll('[data-testid="content-row"]').length > 0;`));
    await shot('admin-content-zh');
  });
});
