// The page in Chromium with a stand-in shell: the intro, tabs, a popout
// request, a toast and a language switch that reaches a second window.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { screenshot, startHarness, waitFor } from './harness.mjs';


describe('main window in Chromium', () => {
  let h;
  let main;
  before(async () => {
    h = await startHarness();
    main = await h.openMain();
  });
  after(async () => h?.stop());

  it('plays the intro, then shows the shell with the Hub tab', async () => {
    assert.equal(await main.title(), 'KIVO Plugin Manager');
    await main.waitForSelector('[data-testid="boot-overlay"]', { state: 'detached' });
    const shell = await main.$eval('.m10-shell-surface', (el) => getComputedStyle(el).opacity);
    assert.equal(shell, '1');
    const wordmark = await main.$eval('.m10-hub-wordmark-image', (el) => getComputedStyle(el).visibility);
    assert.equal(wordmark, 'visible');
    assert.equal(await main.getAttribute('.m10-surface-active', 'data-surface'), 'hub');
    await screenshot(main, 'main-hub');
  });

  it('switches tabs, showing one surface at a time', async () => {
    for (const [name, id] of [['Market', 'market'], ['Manager', 'installed'], ['KORVA+', 'node'], ['Hub', 'hub']]) {
      await main.getByRole('tab', { name, exact: true }).click();
      assert.equal(await main.getAttribute('.m10-surface-active', 'data-surface'), id);
      assert.equal(await main.locator('.m10-surface:visible').count(), 1);
    }
  });

  it('keeps the version watermark and the scroll cue off the content', async () => {
    await main.setViewportSize({ width: 1024, height: 700 });
    for (const name of ['Hub']) {
      await main.getByRole('tab', { name, exact: true }).click();
      await main.getByTestId('scroll-cue').waitFor();
      const over = await main.evaluate(() => {
        const content = document.querySelector('.m10-surface-active').getBoundingClientRect();
        return ['watermark', 'scroll-cue']
          .map((id) => [id, document.querySelector(`[data-testid="${id}"]`).getBoundingClientRect()])
          .filter(([, r]) => r.top < content.bottom && r.bottom > content.top && r.left < content.right && r.right > content.left)
          .map(([id]) => id);
      });
      assert.deepEqual(over, [], name);
    }
    await screenshot(main, 'main-footer-1024x700');
    await main.setViewportSize({ width: 1219, height: 950 });
  });

  it('draws its own window controls and drags the window from the empty top bar', async () => {
    for (const name of ['Minimize', 'Maximize', 'Close']) await main.getByRole('button', { name, exact: true }).waitFor();
    await main.getByRole('button', { name: 'Maximize', exact: true }).click();
    await waitFor(() => h.shellOps('window:toggle_maximize').length === 1);

    const before = h.shellOps('window:start_dragging').length;
    await main.getByRole('tab', { name: 'Market', exact: true }).click();
    await main.getByRole('tab', { name: 'Hub', exact: true }).click();
    assert.equal(h.shellOps('window:start_dragging').length, before);
    const bar = await main.locator('header').boundingBox();
    await main.mouse.move(bar.x + 250, bar.y + bar.height / 2);
    await main.mouse.down();
    await main.mouse.up();
    await waitFor(() => h.shellOps('window:start_dragging').length === before + 1);
  });

  it('opens the archive popout once and focuses it the second time', async () => {
    await main.getByRole('button', { name: 'View archive' }).click();
    await assert.doesNotReject(waitFor(() => h.windows.has('kivo-popout-archive')));
    const created = h.shellOps('webview:create_webview_window');
    assert.equal(created.length, 1);
    assert.deepEqual(
      { ...created[0].args, url: undefined },
      { label: 'kivo-popout-archive', url: undefined, title: 'Archive', width: 1219, height: 950, minWidth: 960, minHeight: 540, visible: false, transparent: true, decorations: false },
    );
    assert.equal(created[0].args.url, 'index.html?window=archive');
    await waitFor(() => h.shellOps('window:show').some((m) => m.args.label === 'kivo-popout-archive'));

    const popout = h.windows.get('kivo-popout-archive');
    await popout.getByRole('heading', { name: 'Archive' }).waitFor();
    await screenshot(popout, 'popout-archive');

    await main.getByRole('button', { name: 'View archive' }).click();
    await waitFor(() => h.shellOps('window:set_focus').some((m) => m.args.label === 'kivo-popout-archive'));
    assert.equal(h.shellOps('webview:create_webview_window').length, 1);
  });

  it('switches the language in every window with one broadcast and shows a toast', async () => {
    const popout = h.windows.get('kivo-popout-archive');
    await main.getByRole('button', { name: 'Account', exact: true }).click();
    await main.getByRole('menuitem', { name: 'Settings' }).click();
    await main.getByRole('radio', { name: '中文' }).click();

    const toast = main.getByRole('alert').filter({ hasText: '语言已切换为中文' });
    await toast.waitFor();
    // Closed before the screenshot: the toast goes by itself after a few
    // seconds, which a screenshot on a busy machine can outlast.
    await toast.getByRole('button', { name: '关闭' }).click();
    assert.equal(await main.getByRole('alert').count(), 0);
    await screenshot(main, 'main-settings-zh');

    await popout.getByRole('heading', { name: '归档' }).waitFor();
    assert.equal(await popout.evaluate(() => localStorage.getItem('kivo_lang')), 'zh');

    // One broadcast per choice: the next choice's broadcast, once the popout
    // has it, follows the first with none between.
    await main.getByRole('radio', { name: 'EN' }).click();
    await popout.getByRole('heading', { name: 'Archive' }).waitFor();
    const emits = h.shellOps('event:emit').filter((m) => m.args.event === 'sync:lang-changed');
    assert.deepEqual(emits.map((m) => [m.from, m.args.payload]), [['main', 'zh'], ['main', 'en']]);

    await main.keyboard.press('Escape');
    assert.equal(await main.getByRole('dialog').count(), 0);
  });

  it('ran without a page error', () => {
    assert.deepEqual(h.pageErrors, []);
  });
});

describe('popout pages in Chromium', () => {
  let h;
  before(async () => {
    h = await startHarness();
  });
  after(async () => h?.stop());

  it('names an unknown popout kind and keeps the toast area', async () => {
    const page = await h.openMain('?window=gallery');
    await page.getByText('This window has nothing to show.').waitFor();
    assert.equal(await page.getByLabel('Notifications').count(), 1);
  });

  it('an article window switches story on "article:open" without reloading', async () => {
    const story = encodeURIComponent(JSON.stringify({ id: 's1', title: 'First light' }));
    const page = await h.openMain(`?window=article&story=s1&storyData=${story}`);
    await page.getByRole('heading', { name: 'First light' }).waitFor();
    await page.evaluate(() => {
      window.__loadedOnce = true;
    });
    await page.evaluate(() => window.__KIVO__.dispatch('article:open', { storyId: 's2', story: { id: 's2', title: 'Blue hour' } }));
    await page.getByRole('heading', { name: 'Blue hour' }).waitFor();
    assert.equal(await page.evaluate(() => window.__loadedOnce), true);
  });
});

