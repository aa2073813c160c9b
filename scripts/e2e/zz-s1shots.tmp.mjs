import path from 'node:path';
import { startApiServer } from '../../tests/fakes/api-server/server.mjs';
import { programFolders } from './program-folders.mjs';
import { reloadShell, submitSignIn, waitForShell, windowShot } from './program-window.mjs';
import { Session, clickScript, invokeScript, startDriver, startXvfb, stopAll, until, sleep } from './webdriver.mjs';
import fs from 'node:fs';
const binary = path.resolve('build/debug/kivo-plugin-manager');
const api = await startApiServer();
const folders = programFolders('kivo-s1shots-');
for (const dir of ['LUT', 'PowerGrades']) fs.mkdirSync(path.join(folders.resolveDir, dir));
const env = await folders.env(await startXvfb(), { KIVO_API_BASE_URL: api.origin });
const session = await Session.create(await startDriver(env), binary, ['--automation']);
const run = (s) => session.run(s);
const card = (id) => `document.querySelector('[data-plugin-id="${id}"]')`;
try {
  await waitForShell(session);
  await run(invokeScript('clear_auth_token'));
  await submitSignIn(session, 'member@kivo.test', 'member-pass-1');
  await until('signed in', async () => /Mira/.test(await run(`return document.querySelector('[data-testid="account-button"]')?.textContent ?? '';`)), 15000);
  await run(clickScript('[role=tab]', 'Market'));
  await until('catalogue', () => run(`return document.querySelectorAll('[data-testid="plugin-card"]').length >= 6;`), 15000);
  await run(`[...${card('night-stills')}.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Install').click(); return true;`);
  await until('installed', () => run(`return [...${card('night-stills')}.querySelectorAll('button')].some((b) => b.textContent.trim() === 'Remove');`), 60000);
  for (const lang of ['en', 'zh']) {
    await reloadShell(session, `localStorage.setItem('kivo_lang', '${lang}');`);
    await run(`document.querySelector('[role=tab][data-tab="market"], [role=tab]:nth-child(2)')?.click(); return true;`);
    await until('catalogue', () => run(`return document.querySelectorAll('[data-testid="plugin-card"]').length >= 6;`), 15000);
    await sleep(800);
    // 1: the card's language picker
    await run(`${card('film-look')}.querySelector('button[aria-haspopup="listbox"]').click(); return true;`);
    await until('menu', () => run(`return !!document.querySelector('[role=listbox]');`));
    await windowShot(session, `s1-item1-picker-${lang}`);
    await run(`document.body.dispatchEvent(new MouseEvent('mousedown', { bubbles: true })); return true;`);
    // 4: stills held on the Market card
    await run(`const h = ${card('night-stills')}.querySelector('h3'); const r = h.getBoundingClientRect(); h.dispatchEvent(new MouseEvent('mousedown', { bubbles: true, button: 0, clientX: r.x + 5, clientY: r.y + 5 })); return true;`);
    await until('armed', () => run(`return ${card('night-stills')}.hasAttribute('data-armed');`));
    await windowShot(session, `s1-item4-drag-${lang}`);
    await run(`document.dispatchEvent(new MouseEvent('mouseup', { bubbles: true })); return true;`);
    // 3: the detail with its paragraph link
    const main = await session.currentWindow();
    await run(`[...${card('film-look')}.querySelectorAll('button')].find((b) => /View|查看/.test(b.textContent)).click(); return true;`);
    await until('detail window', async () => (await session.windowHandles()).length > 1, 15000);
    const other = (await session.windowHandles()).find((x) => x !== main);
    await session.switchToWindow(other);
    await until('link', () => run(`const a = document.querySelector('.note-body a'); if (!a) return false; a.scrollIntoView({ block: 'center' }); return true;`), 15000);
    await sleep(500);
    await windowShot(session, `s1-item3-detail-link-${lang}`);
    await run(`window.close(); return true;`).catch(() => {});
    await session.switchToWindow(main);
    await sleep(500);
    // 2: the Hub's feature slot on the video story
    await run(`document.querySelectorAll('[role=tab]')[0].click(); return true;`);
    await until('feature', () => run(`return !!document.querySelector('.hub-feature');`), 15000);
    await run(`const b = [...document.querySelectorAll('.hub-feature button[aria-label]')].find((x) => /Night city/.test(x.getAttribute('aria-label'))); b?.click(); return !!b;`);
    await sleep(1500);
    await windowShot(session, `s1-item2-hub-video-title-${lang}`);
    const opened = await run(`const h = document.querySelector('.hub-feature .hub-stage[data-current] h3'); const r = h.getBoundingClientRect(); const top = document.elementFromPoint(r.x + 10, r.y + r.height / 2); return top === h || h.contains(top);`);
    console.log(lang, 'title is the top element under the pointer:', opened);
  }
} finally {
  await session.delete().catch(() => {});
  await stopAll();
  await api.close();
  folders.remove();
}
