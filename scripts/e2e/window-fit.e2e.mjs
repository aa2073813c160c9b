// The windows on small and common screens (Xvfb screens of 1024x700 and
// 1440x900): the main window and its popouts fit the screen with their top
// bars on it, the main window shrinks to its minimum, and at each size every
// tab keeps what it shows within reach (on screen or in a scrolling area
// that is). Screenshots in English and Chinese go to $KIVO_RESULTS.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';

import { startApiServer } from '../../tests/fakes/api-server/server.mjs';
import { programFolders } from './program-folders.mjs';
import { endRun, reloadShell, waitForShell, windowShot } from './program-window.mjs';
import { Session, clickScript, shellOpScript, startDriver, startXvfb, until } from './webdriver.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const binary = process.env.KIVO_BINARY || path.join(root, 'build/debug/kivo-plugin-manager');

// The texts and controls of the page that lie out of reach: below or beside
// the window with no scrolling area to bring them in, or cut off at the
// bottom of a box that does not scroll. A box clipped sideways is a
// carousel, clipped on purpose.
const OUT_OF_REACH = `
  const overflows = (style, axis) => style['overflow' + axis] !== 'visible';
  const scrolls = (style) => /auto|scroll/.test(style.overflowY);
  const reach = (el, r) => {
    for (let a = el.parentElement; a && a !== document.body; a = a.parentElement) {
      const style = getComputedStyle(a);
      if (style.position === 'fixed') break;
      if (!overflows(style, 'Y') && !overflows(style, 'X')) continue;
      const box = a.getBoundingClientRect();
      if (scrolls(style)) return reach(a, box);
      if (overflows(style, 'X') && (r.right > box.right + 1 || r.left < box.left - 1)) return true;
      if (overflows(style, 'Y') && r.top < box.bottom - 1 && r.bottom > box.bottom + 1) return false;
    }
    return r.top >= -1 && r.bottom <= innerHeight + 1 && r.left >= -1 && r.right <= innerWidth + 1;
  };
  const shown = (el) => {
    const style = getComputedStyle(el);
    const r = el.getBoundingClientRect();
    return r.width > 1 && r.height > 1 && style.visibility !== 'hidden' && Number(style.opacity) > 0 && !el.closest('[aria-hidden=true], [inert]');
  };
  return [...document.querySelectorAll('button, a[href], input, select, textarea, [role=tab], h1, h2, h3, p, label')]
    .filter((el) => !el.closest('.m10-surface:not(.m10-surface-active)'))
    .filter(shown)
    .filter((el) => !reach(el, el.getBoundingClientRect()))
    .map((el) => el.tagName.toLowerCase() + ' "' + (el.textContent || el.getAttribute('aria-label') || '').trim().slice(0, 40) + '"');`;

const TABS = ['Hub', 'Market', 'Manager', 'KORVA+'];

for (const [width, height] of [[1024, 700], [1440, 900]]) {
  describe(`the windows on a ${width}x${height} screen`, () => {
    let api;
    let session;
    let folders;
    let mainWindow;
    const run = (script) => session.run(script);
    const box = async (label) => ({
      ...(await run(shellOpScript('window:outer_position', { label }))),
      ...(await run(shellOpScript('window:outer_size', { label }))),
    });
    const assertOnScreen = (b, what) => {
      const where = `${what} ${JSON.stringify(b)} on ${width}x${height}`;
      assert.ok(b.x >= 0 && b.y >= 0, where);
      assert.ok(b.x + b.width <= width && b.y + b.height <= height, where);
    };
    const walkTabs = async (lang) => {
      for (const [i, tab] of TABS.entries()) {
        await run(`document.querySelectorAll('[role=tab]')[${i}].click(); return true;`);
        await until(`the ${tab} tab`, () => run(`return document.querySelector('.m10-surface-active')?.dataset.surface === ${JSON.stringify(['hub', 'market', 'installed', 'node'][i])};`));
        if (tab === 'Market') await until('the catalogue', () => run(`return document.querySelectorAll('[data-testid="plugin-card"]').length > 0;`));
        const size = await run(`return innerWidth + 'x' + innerHeight;`);
        assert.deepEqual(await run(OUT_OF_REACH), [], `${tab} (${lang}) at ${size}`);
        await windowShot(session, `e2e-fit-${width}x${height}-${tab.replace('+', 'plus').toLowerCase()}-${lang}`);
      }
    };

    before(async () => {
      api = await startApiServer();
      folders = programFolders('kivo-fit-e2e-');
      const env = await folders.env(await startXvfb(`${width}x${height}`), { KIVO_API_BASE_URL: api.origin });
      session = await Session.create(await startDriver(env), binary, ['--automation']);
      await waitForShell(session);
      mainWindow = await session.currentWindow();
    });

    after(() => endRun({ session, api, folders: [folders?.runtime] }));

    it('fits the main window on the screen with its top bar in reach', async () => {
      assertOnScreen(await box('main'), 'the main window');
      const topBar = await run(`return ['[role=tab]', '[data-testid="account-button"]', 'button[aria-label="Close"]']
        .flatMap((css) => [...document.querySelectorAll(css)])
        .filter((el) => { const r = el.getBoundingClientRect(); return !(r.top >= 0 && r.bottom <= innerHeight && r.right <= innerWidth && r.width > 0); })
        .map((el) => el.textContent || el.getAttribute('aria-label'));`);
      assert.deepEqual(topBar, []);
    });

    it('keeps every tab in reach in English and in Chinese', async () => {
      await walkTabs('en');
      await reloadShell(session, `localStorage.setItem('kivo_lang', 'zh');`);
      await walkTabs('zh');
      await reloadShell(session, `localStorage.setItem('kivo_lang', 'en');`);
    });

    it('opens the popouts on the screen', async () => {
      await run(`document.querySelectorAll('[role=tab]')[0].click(); return true;`);
      await run(clickScript('button', 'View archive'));
      await until('the archive window shown', () => run(shellOpScript('window:is_visible', { label: 'kivo-popout-archive' })));
      assertOnScreen(await box('kivo-popout-archive'), 'the archive');
      const popout = await until('the archive window', async () => (await session.windowHandles()).find((h) => h !== mainWindow));
      await session.switchToWindow(popout);
      await until('the archive page', () => run(`return document.readyState === 'complete' && !!document.querySelector('button');`));
      assert.deepEqual(await run(OUT_OF_REACH), [], 'the archive');
      await windowShot(session, `e2e-fit-${width}x${height}-archive-en`);
      await session.switchToWindow(mainWindow);
      await run(shellOpScript('window:close', { label: 'kivo-popout-archive' }));
    });

    it('shrinks the main window to a minimum that fits a 1280x720 screen at scale 1.25', async () => {
      await run(shellOpScript('window:set_size', { label: 'main', width: 200, height: 200 }));
      const smallest = await until('the main window at its minimum', async () => {
        const b = await box('main');
        return b.height < height ? b : null;
      });
      assert.ok(smallest.height <= 544 && smallest.width <= 1024, JSON.stringify(smallest));
      await walkTabs('en-smallest');
    });
  });
}
