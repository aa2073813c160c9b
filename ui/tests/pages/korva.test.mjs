// The KORVA+ panel in Chromium with a stand-in native side: its empty,
// disconnected, failed and long-list states in both languages, hotkey
// recording with the conflict rules, hotkey events from the native side,
// and the preset menu's operations with their errors.
import assert from 'node:assert/strict';
import { after, afterEach, describe, it } from 'node:test';
import { screenshot as pageScreenshot, startHarness, waitFor } from './harness.mjs';
import { korvaStandIn, presetText } from './korvaNative.mjs';


let h;
let page;
afterEach(async () => {
  if (h) assert.deepEqual(h.pageErrors, []);
  await h?.stop();
  h = null;
});

/**
 * Opens the main window on the KORVA+ tab with the stand-in `k`, panel
 * language `lang`; with `clock`, on a page clock the test can move.
 */
async function openPanel(k, lang = 'en', { clock = false } = {}) {
  h = await startHarness({ commands: (cmd, args) => k.command(cmd, args) });
  page = await h.openMain();
  await page.evaluate((l) => localStorage.setItem('kivo_nt_lang', l), lang);
  if (clock) await page.clock.install();
  await page.reload();
  await page.waitForSelector('[data-testid="boot-overlay"]', { state: 'detached' });
  await page.getByRole('tab', { name: 'KORVA+', exact: true }).click();
  await page.mouse.move(600, 700);
  await page.waitForSelector('[data-testid="korva-panel"]');
  return page;
}

const screenshot = (name) => pageScreenshot(page, `korva-${name}`);
const toast = () => page.locator('[data-testid="panel-toast"]').textContent();
// The automatic save's delay passed on the page's clock and whatever the page
// sent meanwhile reached the stand-in: a save that was due has been asked for.
const afterAutosave = async () => {
  await page.clock.runFor(2000);
  await h.messagesIn(page);
};
const cards = () => page.locator('[data-testid="group-card"]');

describe('KORVA+ panel states', () => {
  for (const lang of ['en', 'zh']) {
    it(`shows the empty, disconnected and failed states in ${lang}`, async () => {
      const k = korvaStandIn();
      k.state.presets.set('Preset 01', '[]');
      k.state.resolveRunning = false;
      await openPanel(k, lang);
      await page.waitForSelector('[data-testid="no-groups"]');
      await page.waitForSelector('[data-testid="not-connected"]');
      assert.equal(await page.getAttribute('[data-testid="connection-status"]', 'data-connected'), 'false');
      assert.match(await page.textContent('[data-testid="connection-status"]'), lang === 'en' ? /Disconnected/ : /未连接/);
      await screenshot(`empty-disconnected-${lang}`);
      await h.stop();

      const failing = korvaStandIn();
      failing.state.failing.list_presets = 'Failed to read presets dir: Permission denied (os error 13)';
      await openPanel(failing, lang, { clock: true });
      await page.waitForSelector('[data-testid="presets-error"]');
      assert.match(await page.textContent('[data-testid="presets-error"]'), /Permission denied/);
      // Resolve answered the check: the title bar says so, and names what failed.
      await page.waitForSelector('[data-testid="connection-status"][data-connected="true"]');
      assert.equal((await page.textContent('[data-testid="connection-status"]')).trim(), lang === 'en' ? 'Connected' : '已连接');
      assert.equal(await page.textContent('[data-testid="presets-status"]'), lang === 'en' ? 'Presets unavailable' : '无法读取预设');
      await page.getByRole('button', { name: lang === 'en' ? '+ Group' : '新建组' }).isDisabled();
      await afterAutosave();
      assert.equal(h.commandsSent('save_preset').length, 0, 'nothing written after a failed listing');
      await screenshot(`presets-failed-${lang}`);

      // Once the folder can be listed again, "Try again" loads as a first start.
      delete failing.state.failing.list_presets;
      await page.getByRole('button', { name: lang === 'en' ? 'Try again' : '重试' }).click();
      await page.waitForSelector('[data-testid="group-card"]');
      assert.deepEqual([...failing.state.presets.keys()], ['Preset 01']);
      await h.stop();

      // A preset that cannot be read is left alone, and the panel says how to keep the changes.
      const unreadable = korvaStandIn();
      unreadable.state.presets.set('Preset 01', '[]');
      unreadable.state.failing.load_preset = "Failed to read preset 'Preset 01': Permission denied (os error 13)";
      await openPanel(unreadable, lang);
      await page.waitForSelector('[data-testid="not-saving"]');
      assert.match(await page.textContent('[data-testid="not-saving"]'), lang === 'en' ? /Changes are not being saved/ : /更改未被保存/);
      await screenshot(`not-saving-${lang}`);
    });
  }

  it('lays out a long list of groups and nodes in both languages', async () => {
    const k = korvaStandIn();
    k.state.nodes = {
      clip: Array.from({ length: 18 }, (_, i) => [i + 1, i % 4 ? `Node with a long label ${i + 1}` : '']),
      timeline: [[1, 'Film grain'], [2, 'False colour']],
    };
    k.state.presets.set(
      'Preset 01',
      presetText(Array.from({ length: 14 }, (_, i) => ({
        name: `Group ${i + 1} — ${'very '.repeat(i % 5)}long name`,
        hk: i < 3 ? `Ctrl+Shift+${i + 1}` : '',
        sel: { clip: [1, 2, 5], timeline: [2] },
        collapsed: i % 3 === 2,
        batch: i % 3 === 2,
      }))),
    );
    for (let i = 0; i < 15; i++) k.state.presets.set(`Look ${String(i).padStart(2, '0')} — customer review`, '[]');
    k.state.conflicts['Ctrl+Shift+1'] = ['sessionMemoriesLoadA', 'sessionMemoriesLoadA{shift}'];
    k.state.unregistered = ['Ctrl+Shift+2'];
    await openPanel(k, 'en');
    await page.waitForFunction(() => document.querySelectorAll('[data-testid="group-card"]').length === 14);
    assert.equal(await page.locator('[data-testid="conflict-badge"]').textContent(), 'Conflict: Load Memory A');
    assert.equal(await page.locator('[data-testid="window-only-badge"]').count(), 1);
    assert.equal(await cards().nth(0).locator('[data-testid="node-count"]').textContent(), '4 Nodes');
    await screenshot('long-list-en');
    await page.click('[data-testid="preset-trigger"]');
    await screenshot('long-presets-en');
    // The button shows the panel's language: EN for English, 中 for Chinese.
    assert.equal(await page.textContent('[data-testid="panel-lang"]'), 'EN');
    await page.click('[data-testid="panel-lang"]');
    await page.mouse.click(5, 900);
    assert.equal(await page.textContent('[data-testid="panel-lang"]'), '中');
    assert.equal(await page.evaluate(() => localStorage.getItem('kivo_nt_lang')), 'zh');
    assert.equal(await cards().nth(0).locator('[data-testid="node-count"]').textContent(), '4 节点');
    await screenshot('long-list-zh');
    await page.getByRole('button', { name: '使用说明' }).click();
    await page.waitForSelector('[data-testid="help-sections"]');
    await screenshot('help-zh');
  });
});

describe('KORVA+ hotkeys', () => {
  it('records with the modifier and conflict rules, and switches by hotkey events', async () => {
    const k = korvaStandIn();
    k.state.nodes = { clip: [[1, 'Balance'], [2, 'Look']] };
    k.state.presets.set(
      'Preset 01',
      presetText([
        { name: 'First', hk: 'Ctrl+Shift+G', sel: { clip: [2] } },
        { name: 'Second', hk: 'Ctrl+Shift+G', sel: { clip: [1] } },
      ]),
    );
    k.state.conflicts['Ctrl+1'] = ['sessionMemoriesLoadA', 'nodesToggleAll'];
    await openPanel(k);
    await page.waitForFunction(() => document.querySelectorAll('[data-testid="group-card"]').length === 2);

    // A bare key is refused and recording goes on; a bound key is refused on this platform.
    await cards().nth(1).locator('[data-testid="hotkey-badge"]').click();
    await page.keyboard.press('5');
    assert.match(await toast(), /would trigger while typing — disabled\. 5 — add a modifier/);
    assert.equal(await cards().nth(1).locator('[data-testid="hotkey-badge"]').textContent(), 'Press key...');
    await page.keyboard.press('Control+Digit1');
    await page.waitForFunction(() => document.querySelector('[data-testid="panel-toast"]')?.textContent.startsWith('⛔'));
    assert.equal(await toast(), '⛔ Conflicts with a Resolve shortcut (Windows would steal this key). Assignment cancelled — pick another — Load Memory A, Toggle All Nodes');
    assert.equal(await cards().nth(1).locator('[data-testid="hotkey-badge"]').textContent(), 'Key: Ctrl+Shift+G');

    // A modifier alone waits for the key; Escape with a modifier ends recording, assigning nothing.
    await cards().nth(1).locator('[data-testid="hotkey-badge"]').click();
    await page.keyboard.press('Shift');
    assert.equal(await cards().nth(1).locator('[data-testid="hotkey-badge"]').textContent(), 'Press key...');
    await page.keyboard.press('Control+Escape');
    assert.equal(await cards().nth(1).locator('[data-testid="hotkey-badge"]').textContent(), 'Key: Ctrl+Shift+G');

    // A free key is assigned.
    await cards().nth(1).locator('[data-testid="hotkey-badge"]').click();
    await page.keyboard.press('Control+Alt+Numpad3');
    await page.waitForFunction(() => document.querySelector('[data-testid="panel-toast"]')?.textContent === 'Hotkey → Ctrl+Opt+3');
    assert.deepEqual(k.state.synced.map((g) => g.hk), ['Ctrl+Shift+G', 'Ctrl+Opt+3']);

    // A global hotkey switches the first group with that text, sending its nodes.
    await h.deliver('global-hotkey', 'Ctrl+Shift+G');
    await page.waitForFunction(() => document.querySelector('[data-testid="group-card"]').dataset.enabled === 'false');
    assert.deepEqual(k.state.toggles.at(-1), ['toggle_nodes', { toggles: [['clip', '2']], enabled: false }]);
    assert.equal(await cards().nth(1).getAttribute('data-enabled'), 'true');

    // A switch made through the local HTTP API is only shown.
    const sent = k.state.toggles.length;
    const secondId = await cards().nth(1).getAttribute('data-group-id');
    await h.deliver('groups-changed', { id: secondId, enabled: false });
    await page.waitForFunction(() => document.querySelectorAll('[data-testid="group-card"]')[1].dataset.enabled === 'false');
    assert.equal(k.state.toggles.length, sent);

    // A hotkey while the master switch is off only says so; in the window it does nothing.
    await h.deliver('hotkey-muted', 'Ctrl+Shift+G');
    await page.waitForFunction(() => document.querySelector('[data-testid="panel-toast"]')?.textContent.startsWith('⏻ Master: Off'));
    // The press asks the native side first; the switch flips back only once that answer is in.
    k.state.master = false;
    const asked = h.commandsSent('get_hotkey_enabled').length;
    await page.keyboard.press('Control+Alt+Numpad3');
    await waitFor(() => h.commandsSent('get_hotkey_enabled').length > asked);
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    assert.equal(await cards().nth(1).getAttribute('data-enabled'), 'false');
    k.state.master = true;
    await page.keyboard.press('Control+Alt+Numpad3');
    await page.waitForFunction(() => document.querySelectorAll('[data-testid="group-card"]')[1].dataset.enabled === 'true');
    await page.waitForFunction(() => document.querySelector('[data-testid="panel-toast"]')?.textContent === '⌨ Ctrl+Opt+3');
  });
});

describe('KORVA+ presets', () => {
  it('adds, loads, renames and deletes presets, showing each refusal and keeping every preset', async () => {
    const k = korvaStandIn();
    k.state.presets.set('A', presetText([{ name: 'from A' }]));
    k.state.presets.set('B', presetText([{ name: 'from B' }]));
    await openPanel(k);
    await page.waitForSelector('[data-testid="group-card"]');
    const menu = async () => {
      if (!(await page.locator('[data-testid="preset-menu"]').count())) await page.click('[data-testid="preset-trigger"]');
    };
    const item = (name) => page.locator(`[data-testid="preset-item"][data-name="${name}"]`);
    // A name field takes the focus a moment after it appears: type only once it has it.
    const nameField = () => page.waitForFunction(() => document.activeElement?.matches('[data-testid="korva-panel"] input'));

    // Load fails: nothing changes and the reason is shown.
    k.state.failing.load_preset = "Failed to read preset 'B': Permission denied (os error 13)";
    await menu();
    await item('B').getByRole('menuitem').click();
    await page.waitForFunction(() => document.querySelector('[data-testid="panel-toast"]')?.textContent.includes('Permission denied'));
    assert.equal(await page.textContent('[data-testid="preset-trigger"]'), 'A');
    assert.match(await cards().first().textContent(), /from A/);
    delete k.state.failing.load_preset;
    await menu();
    await item('B').getByRole('menuitem').click();
    await page.waitForFunction(() => document.querySelector('[data-testid="preset-trigger"]').textContent === 'B');
    assert.equal(await toast(), 'Preset loaded ✓');

    // Rename onto an existing name: refused, both presets kept.
    await menu();
    await item('B').getByRole('button', { name: 'Rename B' }).click();
    await nameField();
    await page.keyboard.press('Control+A');
    await page.keyboard.type('A');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.querySelector('[data-testid="panel-toast"]')?.textContent === "Preset 'A' already exists");
    assert.deepEqual([...k.state.presets.keys()].sort(), ['A', 'B']);
    assert.match(k.state.presets.get('A'), /from A/);
    assert.equal(await page.textContent('[data-testid="preset-trigger"]'), 'B');

    // Add a preset: written, sorted in, active.
    await menu();
    await page.getByRole('menuitem', { name: 'Add New Preset' }).click();
    await nameField();
    await page.keyboard.type('C');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.querySelector('[data-testid="preset-trigger"]').textContent === 'C');
    assert.match(k.state.presets.get('C'), /from B/);

    // Delete fails: the preset stays listed and active. The two clicks' timing
    // runs on the page's clock, held still while the clicks land.
    k.state.failing.delete_preset = "Failed to delete preset 'C': Device or resource busy (os error 16)\n";
    await page.clock.install();
    await menu();
    const deleteC = item('C').locator('[data-testid="preset-delete"]');
    await page.clock.pauseAt(await page.evaluate(() => Date.now() + 100));
    await deleteC.click();
    assert.equal(await deleteC.getAttribute('data-state'), 'pending');
    await page.clock.runFor(1400);
    await deleteC.click();
    assert.equal(await page.locator('[role=alertdialog]').count(), 0, 'a second click before 1.5 s deletes nothing');
    await page.clock.runFor(200);
    await deleteC.click();
    assert.equal(await page.textContent('[role=alertdialog]').then((t) => t.includes('Delete preset "C"?')), true);
    await page.clock.resume();
    await page.locator('[role=alertdialog]').getByRole('button', { name: 'Delete', exact: true }).click();
    await page.waitForFunction(() => document.querySelector('[data-testid="panel-toast"]')?.textContent.includes('Device or resource busy'));
    assert.equal(await page.textContent('[data-testid="preset-trigger"]'), 'C');
    delete k.state.failing.delete_preset;

    // Delete the active preset: the next one is loaded before anything is saved.
    const beforeA = k.state.presets.get('A');
    await menu();
    await page.clock.pauseAt(await page.evaluate(() => Date.now() + 100));
    await deleteC.click();
    await page.clock.runFor(1600);
    await deleteC.click();
    await page.clock.resume();
    await page.locator('[role=alertdialog]').getByRole('button', { name: 'Delete', exact: true }).click();
    await page.waitForFunction(() => document.querySelector('[data-testid="preset-trigger"]').textContent === 'A');
    await afterAutosave();
    assert.deepEqual([...k.state.presets.keys()].sort(), ['A', 'B']);
    assert.equal(k.state.presets.get('A'), beforeA);
    assert.match(await cards().first().textContent(), /from A/);

    // The menu order follows a drag and is stored.
    await menu();
    const grip = item('B').locator('[data-testid="preset-grip"]');
    const box = await item('A').boundingBox();
    await grip.hover();
    await page.mouse.down();
    await page.mouse.move(box.x + 20, box.y + 2, { steps: 4 });
    await page.mouse.up();
    assert.equal(await page.evaluate(() => localStorage.getItem('kivo_nt_preset_order')), '["B","A"]');
    assert.deepEqual(await page.locator('[data-testid="preset-item"]').evaluateAll((els) => els.map((e) => e.dataset.name)), ['B', 'A']);

    // A renamed preset keeps its place.
    await item('B').getByRole('button', { name: 'Rename B' }).click();
    await nameField();
    await page.keyboard.press('Control+A');
    await page.keyboard.type('Z');
    await page.keyboard.press('Enter');
    // It never leaves that place, not even while the rename is on its way.
    const orders = new Set();
    await waitFor(async () => {
      orders.add(JSON.stringify(await page.locator('[data-testid="preset-item"]').evaluateAll((els) => els.map((e) => e.dataset.name))));
      return (await page.evaluate(() => localStorage.getItem('kivo_nt_preset_order'))) === '["Z","A"]' && orders.has('["Z","A"]');
    });
    assert.deepEqual([...orders].filter((o) => o !== '["B","A"]' && o !== '["Z","A"]'), []);
  });
});

after(async () => h?.stop());
