// The Market and the plugin detail popout in Chromium against the stand-in
// API server's demo catalogue: browse, search and filter, the detail with its
// content blocks and the window reused for a second plugin, the offline start
// from the kept catalogue, the error, loading and long-list states;
// screenshots in both languages.
import assert from 'node:assert/strict';
import { after, afterEach, before, beforeEach, describe, it } from 'node:test';
import { startApiServer } from '../../../tests/fakes/api-server/server.mjs';
import { apiSession, nextFrames, screenshot, startHarness, waitFor } from './harness.mjs';
import { manifest, R } from './managerFixtures.mjs';



describe('the Market in Chromium', () => {
  let api;
  let h;
  let main;
  const cards = () => main.getByTestId('plugin-card');
  const cardIds = async () => cards().evaluateAll((list) => list.map((c) => c.dataset.pluginId));
  const pick = async (label, option) => {
    await main.getByRole('button', { name: label, exact: true }).click();
    await main.getByRole('listbox', { name: label }).getByRole('button', { name: option, exact: true }).click();
  };

  /** Loads the main window again (meanwhile: with no page open) and opens the Market. */
  async function openMarket({ lang = 'en', meanwhile = () => {}, wait = true } = {}) {
    await main.goto('about:blank');
    meanwhile();
    await main.goto(`${h.origin}/index.html`);
    await main.evaluate((l) => localStorage.setItem('kivo_lang', l), lang);
    await main.reload();
    await main.waitForSelector('[data-testid="boot-overlay"]', { state: 'detached' });
    await main.getByRole('tab', { name: 'Market', exact: true }).click();
    if (wait) await main.getByTestId('market-grid').waitFor();
  }

  // The manifest on disk once a test has installed something (null: the harness's own, empty).
  let disk = null;
  // The keyring's session while a test is signed in.
  let signedIn = null;
  // The plugin files on a drive without a usable trash (null: no test's files);
  // while a test holds them, the page's manifest writes land in `disk`.
  let trashless = null;
  // While set, the answer to a download's claim of its file (a promise the test settles).
  let holdClaim = null;
  const noTrash = (path) =>
    `Cannot move ${path} to the trash: no trash on its drive can take it (cannot make /mnt/grading/.Trash-1000: Read-only file system)`;
  function trashlessDrive(cmd, args) {
    switch (cmd) {
      case 'write_manifest':
        disk = args.data;
        return null;
      case 'path_exists':
        return trashless.has(args.path);
      case 'move_to_trash':
        throw noTrash(args.path);
      case 'delete_file':
        trashless.delete(args.path);
        return null;
      default:
        return undefined;
    }
  }
  before(async () => {
    api = await startApiServer();
    h = await startHarness({
      apiBaseUrl: api.origin,
      commands: (cmd, args) => {
        if (cmd === 'load_auth_token' && signedIn) return signedIn;
        if (cmd === 'claim_download' && holdClaim) return holdClaim();
        if (!disk) return undefined;
        if (cmd === 'manifest_exists') return true;
        if (cmd === 'read_manifest') return disk;
        if (cmd === 'save_drag_preview') return '/tmp/kivo/drag-preview.png';
        return trashless ? trashlessDrive(cmd, args) : undefined;
      },
    });
    main = await h.openMain();
    await openMarket();
  });

  after(async () => {
    await h?.stop();
    await api?.close();
  });

  it('lists the catalogue in the server order with versions, trust labels and buttons', async () => {
    assert.deepEqual(await cardIds(), ['film-look', 'grain-kit', 'legacy-halation', 'night-stills', 'teal-orange', 'timeline-notes']);
    const film = main.locator('[data-plugin-id="film-look"]');
    await film.getByText('v1.2.0').waitFor();
    await film.getByText('Verified').waitFor();
    await film.getByRole('button', { name: 'Install', exact: true }).waitFor();
    await main.locator('[data-plugin-id="legacy-halation"]').getByText('Deprecated').waitFor();
    // A listing without a package and a script listing say so instead of offering Install.
    for (const id of ['legacy-halation', 'timeline-notes']) {
      const card = main.locator(`[data-plugin-id="${id}"]`);
      await card.getByText('No installable package yet').waitFor();
      assert.equal(await card.getByRole('button', { name: 'Install', exact: true }).count(), 0, id);
    }
    await screenshot(main, 'market-en');
  });

  it('shows Hub stories in the rail; a dot shows the spotlight and a story opens as an article', async () => {
    const rail = main.getByTestId('market-rail');
    const ids = await rail.locator('[data-story-id]').evaluateAll((list) => list.map((n) => n.dataset.storyId));
    // The server's scheduled story holds a Market slot; the spotlight follows the first story.
    assert.equal(ids[1], 'market-rotator-mock');
    assert.ok(ids.length >= 3, ids.join());
    await rail.getByRole('button', { name: 'Show "Plugin spotlight"' }).click();
    await rail.locator('[data-current][data-story-id="market-rotator-mock"]').waitFor();
    await screenshot(main, 'market-rail-spotlight-en');

    const story = rail.locator(`[data-story-id="${ids[2]}"]`);
    const title = await story.locator('h3').textContent();
    await story.click();
    await waitFor(() => h.windows.has('kivo-popout-article'));
    await waitFor(() => api.state.events.some((e) => e.body?.event === 'content_view' && e.body.postId === ids[2]));
    await h.windows.get('kivo-popout-article').getByRole('dialog', { name: new RegExp(title) }).waitFor();
  });

  it('searches names, descriptions and tags, and filters by type, status and newest', async () => {
    const search = main.getByRole('searchbox', { name: 'Search plugins' });
    for (const [text, ids] of [
      ['GRAIN', ['grain-kit']],
      ['.cube', ['teal-orange']],
      ['workflow', ['timeline-notes']],
    ]) {
      await search.fill(text);
      await waitFor(async () => JSON.stringify(await cardIds()) === JSON.stringify(ids));
    }
    await search.fill('no such plugin');
    await main.getByText('No matching plugins').waitFor();
    await search.fill('');

    await pick('Type', 'Apps');
    await waitFor(async () => JSON.stringify(await cardIds()) === '["night-stills","timeline-notes"]');
    // A chosen option replaces the picker's label on its button.
    assert.equal(await main.getByRole('button', { name: 'Type', exact: true }).textContent(), 'Apps');
    await pick('Type', 'PowerGrade');
    await waitFor(async () => JSON.stringify(await cardIds()) === '["night-stills"]');
    await main.locator('[data-plugin-id="night-stills"]').getByText('PowerGrade', { exact: true }).waitFor();
    await pick('Type', 'All');
    assert.equal(await main.getByRole('button', { name: 'Type', exact: true }).textContent(), 'Type');

    await pick('Sort', 'Newest');
    await waitFor(async () => (await cardIds())[0] === 'grain-kit');
    assert.deepEqual((await cardIds()).slice(0, 3), ['grain-kit', 'teal-orange', 'film-look']);
    await pick('Sort', 'Recommended');

    // An empty filtered list offers to clear the filters; the search goes too.
    await pick('Status', 'Installed');
    await search.fill('film');
    await main.getByText('No matching plugins').waitFor();
    await main.getByRole('button', { name: 'Clear filters' }).click();
    await waitFor(async () => (await cards().count()) === 6);
    assert.equal(await search.inputValue(), '');
    assert.equal(await main.getByRole('button', { name: 'Status', exact: true }).textContent(), 'Status');
  });

  it("opens a card's language picker above the card and inside the window, in both languages", async () => {
    const card = main.locator('[data-plugin-id="film-look"]');
    for (const [lang, picker, simplified, english] of [
      ['en', 'Install language for Film Look', 'Simplified', 'English'],
      ['zh', 'Film Look 的安装语言', '简体', 'ENG'],
    ]) {
      const chosen = () => card.getByRole('button', { name: picker }).textContent();
      await openMarket({ lang });
      for (const size of [{ width: 1219, height: 950 }, { width: 960, height: 640 }]) {
        await main.setViewportSize(size);
        await card.scrollIntoViewIfNeeded();
        await card.getByRole('button', { name: picker }).click();
        const menu = main.getByRole('listbox', { name: picker });
        const box = await menu.boundingBox();
        assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= size.width && box.y + box.height <= size.height, JSON.stringify(box));
        await screenshot(main, `market-language-picker-${lang}-${size.width}`);
        // Clicks reach both options: neither lies under the card's clipped edge.
        await menu.getByRole('button', { name: simplified, exact: true }).click({ timeout: 5000 });
        await waitFor(async () => (await chosen()) === simplified);
        await card.getByRole('button', { name: picker }).click();
        await menu.getByRole('button', { name: english, exact: true }).click({ timeout: 5000 });
        await waitFor(async () => (await chosen()) === english);
      }
    }
    await main.setViewportSize({ width: 1219, height: 950 });
    await main.evaluate(() => localStorage.removeItem('kivo_market_lang_film-look'));
    await openMarket();
  });

  it("follows the interface's language on a card, in its detail and in <html lang> until a language is picked for the plugin", async () => {
    const card = main.locator('[data-plugin-id="film-look"]');
    const title = (text) => card.locator('h3').filter({ hasText: text });
    /** Switches the interface's language the way a user does: Account, Settings, the language buttons. */
    async function switchTo(radio) {
      await main.getByRole('button', { name: /^(Account|账号)$/ }).first().click();
      await main.getByRole('menuitem', { name: /^(Settings|设置)$/ }).click();
      await main.getByRole('radio', { name: radio, exact: true }).click();
      await waitFor(async () => (await main.getByRole('radio', { name: radio, exact: true }).getAttribute('aria-checked')) === 'true');
      await main.keyboard.press('Escape');
      await main.getByRole('dialog').waitFor({ state: 'detached' });
    }
    const htmlLang = (page) => page.evaluate(() => document.documentElement.lang);
    await title('Film Look').waitFor();
    assert.equal(await htmlLang(main), 'en');
    await card.getByRole('button', { name: 'View', exact: true }).click();
    await waitFor(() => h.windows.has('kivo-popout-plugin-detail'));
    const detail = h.windows.get('kivo-popout-plugin-detail');
    await detail.getByRole('dialog', { name: 'Details of Film Look' }).waitFor();

    // Nothing picked for the plugin: the card, its install and the detail follow the interface.
    await switchTo('中文');
    await title('胶片质感').waitFor();
    await card.getByRole('button', { name: 'Film Look 的安装语言' }).filter({ hasText: '简体' }).waitFor();
    await detail.getByRole('dialog', { name: '胶片质感 的详情' }).waitFor();
    await screenshot(detail, 'plugin-detail-zh');
    assert.equal(await htmlLang(main), 'zh-CN');
    assert.equal(await htmlLang(detail), 'zh-CN');

    // A pick holds whatever the interface says later.
    await card.getByRole('button', { name: 'Film Look 的安装语言' }).click();
    await main.getByRole('listbox', { name: 'Film Look 的安装语言' }).getByRole('button', { name: 'ENG', exact: true }).click();
    await title('Film Look').waitFor();
    await switchTo('EN');
    await card.getByRole('button', { name: 'Install language for Film Look' }).filter({ hasText: 'English' }).waitFor();
    assert.equal(await htmlLang(main), 'en');
    await main.evaluate(() => localStorage.removeItem('kivo_market_lang_film-look'));
    await detail.getByRole('button', { name: 'Close', exact: true }).last().click();
    await waitFor(() => !h.windows.has('kivo-popout-plugin-detail'));
    await openMarket();
  });

  it('closes the detail on a press on the margin around it, never on one inside it', async () => {
    await main.locator('[data-plugin-id="film-look"]').getByRole('button', { name: 'View' }).click();
    await waitFor(() => h.windows.has('kivo-popout-plugin-detail'));
    const detail = h.windows.get('kivo-popout-plugin-detail');
    const dialog = detail.getByRole('dialog', { name: 'Details of Film Look' });
    await dialog.waitFor();
    const box = await dialog.boundingBox();
    const side = await dialog.locator('aside').boundingBox();
    const content = await dialog.locator('main').boundingBox();
    // The gap between the content and the side panel, and the dialog's own padding: inside.
    for (const [x, y] of [
      [(content.x + content.width + side.x) / 2, side.y + 20],
      [box.x + 8, box.y + 8],
    ]) {
      await detail.mouse.click(x, y);
      await dialog.getByRole('heading', { name: 'Film Look', level: 1 }).waitFor();
    }
    assert.ok(h.windows.has('kivo-popout-plugin-detail'));
    // The margin beside the dialog: outside.
    assert.ok(box.x >= 16, `no margin at ${box.x}`);
    await detail.mouse.click(box.x / 2, box.y + 40);
    await waitFor(() => !h.windows.has('kivo-popout-plugin-detail'));
  });

  it('opens the detail popout once and reuses it for a second plugin', async () => {
    const creations = () => h.shellOps('webview:create_webview_window').filter((m) => m.args.label === 'kivo-popout-plugin-detail').length;
    const created = creations();
    await main.locator('[data-plugin-id="film-look"]').getByRole('button', { name: 'View' }).click();
    await waitFor(() => h.windows.has('kivo-popout-plugin-detail'));
    const detail = h.windows.get('kivo-popout-plugin-detail');
    const dialog = detail.getByRole('dialog', { name: 'Details of Film Look' });
    await dialog.getByRole('heading', { name: 'Film Look', level: 1 }).waitFor();
    await dialog.getByText('A print-film response with gentle highlight roll-off.').first().waitFor();
    await dialog.getByRole('heading', { name: 'What it does' }).waitFor();
    await dialog.getByRole('img', { name: 'Drag comparison divider' }).waitFor();
    await dialog.getByRole('heading', { name: 'FAQ' }).waitFor();
    await screenshot(detail, 'plugin-detail-en');
    // One close button: the detail's own; the window's strip only moves the window.
    assert.equal(await detail.getByRole('button', { name: 'Close', exact: true }).count(), 1);
    // A link in the editors' text opens in the desktop's browser, not in a window of ours.
    const pages = detail.context().pages().length;
    await dialog.getByRole('link', { name: 'install guide' }).click();
    await waitFor(() => h.shellOps('shell:open').length === 1);
    assert.deepEqual(h.shellOps('shell:open')[0].args, { path: 'https://docs.kivo.test/plugins/film-look' });
    assert.equal(detail.context().pages().length, pages);
    // One answer at a time.
    await dialog.getByRole('button', { name: 'Where are the files put?' }).click();
    await dialog.getByText('In a folder of their own').waitFor();
    await dialog.getByRole('button', { name: 'Can I remove it?' }).click();
    await dialog.getByText('Yes: Remove moves the files to the trash.').waitFor();
    assert.equal(await dialog.getByText('In a folder of their own').count(), 0);
    await dialog.getByRole('button', { name: 'Install', exact: true }).waitFor();
    await dialog.getByText('Softer shoulder; Chinese parameter names.').waitFor();
    // Not installed: no language picker even though two languages are offered.
    assert.equal(await dialog.getByRole('button', { name: /Install language for/ }).count(), 0);

    await main.locator('[data-plugin-id="teal-orange"]').getByRole('button', { name: 'View' }).click();
    await detail.getByRole('dialog', { name: 'Details of Teal & Orange LUT' }).waitFor();
    assert.equal(creations(), created + 1);
    assert.ok(h.shellOps('window:set_title').some((m) => m.args.title === 'Teal & Orange LUT'));
  });

  it('shows a missing plugin as not found after one more fetch, with Retry', async () => {
    h.deliver('plugin-detail:open', { pluginId: 'no-such-plugin' }, 'kivo-popout-plugin-detail');
    const detail = h.windows.get('kivo-popout-plugin-detail');
    await detail.getByText('Plugin not found').waitFor();
    await detail.getByRole('button', { name: 'Retry' }).waitFor();
    await detail.getByRole('button', { name: 'Close', exact: true }).last().click();
    await waitFor(() => !h.windows.has('kivo-popout-plugin-detail'));
  });

  it('starts offline from the kept catalogue and says so, a failing server in its words; without a copy shows the error with a retry', async () => {
    let remove = () => {};
    await openMarket({ meanwhile: () => (remove = api.state.inject('GET', '/api/v1/plugins', { drop: true })) });
    await main.getByRole('status').filter({ hasText: 'Offline — showing the catalogue saved' }).waitFor();
    assert.equal(await cards().count(), 6);
    await screenshot(main, 'market-offline-en');
    remove();

    // The server answered: not offline, its failure.
    await openMarket({ meanwhile: () => (remove = api.state.inject('GET', '/api/v1/plugins', { status: 503, message: 'Catalogue down for maintenance' })) });
    await main.getByRole('status').filter({ hasText: 'The catalogue server failed (Catalogue down for maintenance) — showing the catalogue saved' }).waitFor();
    assert.equal(await main.getByText(/^Offline/).count(), 0);
    await screenshot(main, 'market-server-failed-en');

    await main.evaluate(() => localStorage.removeItem('kivo-http-cache:catalog'));
    await openMarket({ wait: false });
    await main.getByText('The catalogue could not be loaded').waitFor();
    await main.getByText('Catalogue down for maintenance').waitFor();
    await screenshot(main, 'market-error-en');
    remove();
    await main.getByRole('button', { name: 'Reload catalogue' }).click();
    await main.getByTestId('market-grid').waitFor();
    await main.getByRole('alert').filter({ hasText: 'Catalogue refreshed' }).waitFor();
  });

  it('shows loading, empty and a long list in Chinese', async () => {
    const catalog = api.state.data.catalog;
    const demo = catalog.items;
    await main.evaluate(() => localStorage.removeItem('kivo-http-cache:catalog'));
    let slow;
    await openMarket({ lang: 'zh', wait: false, meanwhile: () => (slow = api.state.inject('GET', '/api/v1/plugins', { delayMs: 8000 })) });
    await main.getByText('正在加载目录…').waitFor();
    await screenshot(main, 'market-loading-zh');
    slow();
    await main.getByTestId('market-grid').waitFor();
    await main.locator('[data-plugin-id="film-look"]').getByText('胶片质感').waitFor();
    await screenshot(main, 'market-zh');

    catalog.items = [];
    await openMarket({ lang: 'zh', wait: false });
    await main.getByText('Market 暂无内容').waitFor();
    await screenshot(main, 'market-empty-zh');

    catalog.items = Array.from({ length: 130 }, (_, i) => ({
      ...demo[i % demo.length],
      slug: `${demo[i % demo.length].slug}-${i}`,
      name: `${demo[i % demo.length].name} ${i} with a rather long name that must be cut`,
      nameLoc: undefined,
    }));
    await openMarket({ lang: 'zh' });
    // A page of cards first, the next as the end of the grid scrolls into view.
    assert.equal(await cards().count(), 60);
    await screenshot(main, 'market-long-zh');
    // Wheel turns over the rail leave the grid where it is; over the grid they scroll it.
    const scrolled = () => main.evaluate(() => document.querySelector('[data-testid="market-grid"]').closest('.m10-scroll-area').scrollTop);
    await main.getByTestId('market-rail').hover();
    await main.mouse.wheel(0, 600);
    await nextFrames(main);
    assert.equal(await scrolled(), 0);
    await cards().first().hover();
    await main.mouse.wheel(0, 600);
    await waitFor(async () => (await scrolled()) > 0);
    await cards().last().scrollIntoViewIfNeeded();
    await waitFor(async () => (await cards().count()) === 120);
    catalog.items = demo;
  });

  it("asks a card's large-download question in the detail window it sends the user to; both windows agree once answered", async () => {
    // The package's size probe answers 300 MiB; no package is fetched.
    const probe = (route) =>
      route.request().method() === 'HEAD' ? route.fulfill({ status: 200, headers: { 'content-length': String(300 * 1_048_576) } }) : route.abort();
    // The approved download's claim of its file waits for the test, then is refused.
    let refuse = null;
    holdClaim = () => new Promise((_, fail) => (refuse = () => fail('no room for the download here')));
    await main.context().route('**/api/v1/packages/*/download', probe);
    signedIn = await apiSession(api.origin, 'member@kivo.test', 'member-pass-1');
    await openMarket();
    for (const [id, answer, after] of [['teal-orange', 'Cancel', 'Install'], ['night-stills', 'Download anyway', null]]) {
      const card = main.locator(`[data-plugin-id="${id}"]`);
      await card.getByRole('button', { name: 'Install', exact: true }).click();
      await card.getByText('Waiting for approval — open View').waitFor();
      await card.getByRole('button', { name: 'View', exact: true }).click();
      await waitFor(() => h.windows.has('kivo-popout-plugin-detail'));
      const detail = h.windows.get('kivo-popout-plugin-detail');
      const question = detail.getByRole('alertdialog', { name: 'Large download' });
      await question.getByText('This package is about 300').waitFor();
      await screenshot(detail, 'plugin-detail-large-download-from-card-en');
      // The main window's storage has not seen the detail window's answer yet
      // when the announcement arrives: it goes by what the announcement says.
      await main.evaluate(() => {
        const key = 'kivo_large_download_questions';
        const stale = localStorage.getItem(key);
        const read = Storage.prototype.getItem;
        window.__releaseStorage = () => (Storage.prototype.getItem = read);
        Storage.prototype.getItem = function (k) {
          return k === key ? stale : read.call(this, k);
        };
      });
      await question.getByRole('button', { name: answer, exact: true }).click();
      // The card no longer waits: back to Install, or the approved install under way in the detail window (its package refused here).
      await waitFor(async () => (await card.getByText('Waiting for approval — open View').count()) === 0);
      if (after) await card.getByRole('button', { name: after, exact: true }).waitFor();
      await main.evaluate(() => window.__releaseStorage());
      if (!after) {
        // The approved install runs in the detail window; the card shows it too, until it ends.
        await card.getByRole('button', { name: 'Installing...', exact: true }).waitFor();
        assert.ok(await card.getByRole('button', { name: 'Installing...', exact: true }).isDisabled());
        await waitFor(() => refuse);
        refuse();
        await card.getByRole('button', { name: 'Install', exact: true }).waitFor();
      }
      await detail.getByRole('alertdialog').waitFor({ state: 'detached' });
    }
    await h.windows.get('kivo-popout-plugin-detail').getByRole('button', { name: 'Close', exact: true }).last().click();
    await waitFor(() => !h.windows.has('kivo-popout-plugin-detail'));
    await main.context().unroute('**/api/v1/packages/*/download', probe);
    holdClaim = null;
    signedIn = null;
    await openMarket();
  });

  it("drags an installed plugin's PowerGrade stills out of its card after a press and hold", async () => {
    const folder = `${R}/PowerGrades/kivotek/Night Stills`;
    disk = manifest([{
      pluginId: 'night-stills', pluginName: 'Night Stills', pluginType: 'APP', version: '1.1.1', hostApp: 'davinci-resolve',
      installedAt: '2025-03-07T10:00:00.000Z', installRoot: `${R}/PowerGrades`, installFolder: folder, kivoManagedFolder: folder,
      installedFiles: ['Night_1.1.1.drx', 'Night_1.1.1.dpx'], status: 'installed', installStrategy: 'copy-files', sourcePackage: 'catalog',
    }]);
    for (const lang of ['zh', 'en']) {
      await openMarket({ lang });
      const card = main.locator('[data-plugin-id="night-stills"]');
      await card.getByText(lang === 'en' ? 'Draggable' : '可拖拽').waitFor();
      const sent = h.commandsSent('start_file_drag').length;
      const box = await card.locator('h3').boundingBox();
      const [x, y] = [box.x + 5, box.y + box.height / 2];
      await main.mouse.move(x, y);
      await main.mouse.down();
      await main.locator('[data-plugin-id="night-stills"][data-armed]').waitFor();
      await screenshot(main, `market-drag-out-armed-${lang}`);
      await main.mouse.move(x + 20, y);
      await waitFor(() => h.commandsSent('start_file_drag').length === sent + 1);
      await main.mouse.up();
      // The card's picture goes along when it is ready in time; the stills always do.
      assert.deepEqual(h.commandsSent('start_file_drag').at(-1).paths, [`${folder}/Night_1.1.1.drx`]);
    }
    // A plugin without stills has nothing to drag.
    assert.equal(await main.locator('[data-plugin-id="film-look"]').getByText('Draggable').count(), 0);
    disk = null;
  });

  describe('Remove where no trash on the drive can take the files', () => {
    const folder = `${R}/LUT/kivotek/Teal & Orange LUT`;
    const files = [`${folder}/Teal Orange.cube`, `${folder}/Teal Orange Soft.cube`];
    const record = () => JSON.parse(disk).installations[0];
    beforeEach(() => {
      disk = manifest([{
        pluginId: 'teal-orange', pluginName: 'Teal & Orange LUT', pluginType: 'LUT', version: '2.0.1', hostApp: 'davinci-resolve',
        installedAt: '2025-03-07T10:00:00.000Z', installRoot: `${R}/LUT`, installFolder: folder, kivoManagedFolder: folder,
        installedFiles: files, status: 'installed', installStrategy: 'copy-files', sourcePackage: 'catalog',
      }]);
      trashless = new Set(files);
    });
    afterEach(() => {
      disk = null;
      trashless = null;
    });

    /**
     * Runs Remove twice from `surface`: the first ask is cancelled and the
     * plugin stays, the second deletes every file for good after one ask.
     */
    async function removeTwice({ page, surface, remove, confirm, ask, cancel, deleteForGood, reinstall, shot }) {
      const deletes = h.commandsSent('delete_file').length;
      const askDialog = page.getByRole('alertdialog', { name: ask });
      await surface.getByRole('button', { name: remove, exact: true }).click();
      await page.getByRole('alertdialog').getByRole('button', { name: confirm, exact: true }).click();
      await askDialog.waitFor();
      await screenshot(page, shot);
      await askDialog.getByRole('button', { name: cancel, exact: true }).click();
      await page.getByRole('alert').filter({ hasText: 'no trash on its drive can take it' }).waitFor();
      assert.equal(record().status, 'installed');
      assert.deepEqual([...trashless], files);
      assert.equal(h.commandsSent('delete_file').length, deletes);
      await surface.getByRole('button', { name: remove, exact: true }).waitFor();

      await surface.getByRole('button', { name: remove, exact: true }).click();
      await page.getByRole('alertdialog').getByRole('button', { name: confirm, exact: true }).click();
      await askDialog.getByRole('button', { name: deleteForGood, exact: true }).click();
      await surface.getByRole('button', { name: reinstall, exact: true }).waitFor();
      assert.equal(await askDialog.count(), 0);
      assert.equal(trashless.size, 0);
      assert.equal(record().status, 'removed');
      assert.equal(JSON.parse(disk).activity.find((a) => a.type === 'uninstall_succeeded')?.message, 'Deleted Teal & Orange LUT for good (no trash on its drive)');
    }

    it("asks from the Market card: Cancel keeps the plugin, Delete for good removes and records it", async () => {
      await openMarket();
      await removeTwice({
        page: main, surface: main.locator('[data-plugin-id="teal-orange"]'), remove: 'Remove', confirm: 'Move to Trash',
        ask: 'Delete "Teal & Orange LUT" for good?', cancel: 'Cancel', deleteForGood: 'Delete for good', reinstall: 'Reinstall',
        shot: 'market-card-delete-for-good-en',
      });
    });

    it('asks from the detail popout, in Chinese', async () => {
      await openMarket({ lang: 'zh' });
      await main.locator('[data-plugin-id="teal-orange"]').getByRole('button', { name: '查看', exact: true }).click();
      await waitFor(() => h.windows.has('kivo-popout-plugin-detail'));
      const detail = h.windows.get('kivo-popout-plugin-detail');
      const dialog = detail.getByRole('dialog', { name: '青橙 LUT 的详情' });
      await removeTwice({
        page: detail, surface: dialog, remove: '移除', confirm: '移除',
        ask: '永久删除“Teal & Orange LUT”？', cancel: '取消', deleteForGood: '永久删除', reinstall: '重新安装',
        shot: 'plugin-detail-delete-for-good-zh',
      });
      // The main window follows: its card offers Reinstall.
      await main.locator('[data-plugin-id="teal-orange"]').getByRole('button', { name: '重新安装', exact: true }).waitFor();
      await openMarket();
    });
  });
});
