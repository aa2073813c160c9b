// Settings, support and the update prompt in Chromium with a stand-in shell
// and the stand-in API server: the signed-in automatic check, the prompt
// through the download to the restart, a failed install, the settings and
// support screens in both languages.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startApiServer } from '../../../tests/fakes/api-server/server.mjs';
import { screenshot, startHarness, waitFor } from './harness.mjs';



describe('settings, support and updates in Chromium', () => {
  let api;
  let h;
  let main;

  // The native login-session store, and Resolve's folders.
  const native = { session: null };
  function commands(cmd) {
    if (cmd === 'load_auth_token') return native.session;
    if (cmd === 'resolve_roots') {
      return { dctl: '/home/u/Resolve/LUT', lut: '/home/u/Resolve/LUT', powergrade: '/home/u/Resolve/PowerGrades', scripts: '/home/u/Resolve/Fusion/Scripts' };
    }
    return undefined;
  }

  before(async () => {
    api = await startApiServer();
    h = await startHarness({ apiBaseUrl: api.origin, commands });
    const login = await fetch(`${api.origin}/api/v1/auth/login`, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify({ identifier: 'member@kivo.test', password: 'member-pass-1', remember: true }),
    }).then((r) => r.json());
    native.session = { token: login.token, expiresAt: Date.now() + 3600_000 };
    h.updater.offer = { version: '0.2.9', currentVersion: '0.2.8', body: 'Faster scans.\nClearer errors.', date: null };
    h.updater.events = [
      { event: 'Started', data: { contentLength: 1000 } },
      { event: 'Progress', data: { chunkLength: 400 } },
    ];
    h.updater.installFailure = 'the download of https://releases.example/kivo ended early: 400 of 1000 bytes';
    main = await h.openMain();
    await main.waitForSelector('[data-testid="boot-overlay"]', { state: 'detached' });
  });
  after(async () => {
    await h?.stop();
    await api?.close();
  });

  it('checks once, 3 s after the signed-in start, and prompts with the notes', async () => {
    const prompt = main.getByRole('dialog', { name: 'Update available' });
    await prompt.waitFor();
    await prompt.getByText('kivotek v0.2.9 is ready to install.').waitFor();
    await prompt.getByText('Clearer errors.').waitFor();
    assert.equal(h.shellOps('updater:check').length, 1);
    await screenshot(main, 'update-prompt-en');
  });

  it('"Download & Restart" shows the progress, then the failure with its reason', async () => {
    await main.getByRole('button', { name: 'Download & Restart' }).click();
    const failed = main.getByRole('dialog', { name: 'Update failed' });
    await failed.waitFor();
    await failed.getByText('ended early: 400 of 1000 bytes').waitFor();
    assert.equal(h.shellOps('updater:download_and_install').at(-1).args.version, '0.2.9');
    assert.equal(h.shellOps('process:restart').length, 0);
    await screenshot(main, 'update-failed-en');
    await failed.getByRole('button', { name: 'Close' }).click();
    assert.equal(await main.getByRole('dialog').count(), 0);
  });

  it('the settings screen: preferences, updates and the four roots', async () => {
    await main.getByRole('button', { name: 'Account', exact: true }).click();
    await main.getByRole('menuitem', { name: 'Settings' }).click();
    const settings = main.getByRole('dialog', { name: 'Settings' });
    await settings.getByText('v0.2.8').waitFor();
    for (const text of ['Dark glass', 'Up to date', 'DCTL folder', '/home/u/Resolve/Fusion/Scripts', '→ /home/u/Resolve/Fusion/Scripts/Comp/']) {
      await settings.getByText(text, { exact: true }).first().waitFor();
    }
    await screenshot(main, 'settings-en');
  });

  it('a forced check with a good download relaunches', async () => {
    const settings = main.getByRole('dialog', { name: 'Settings' });
    h.updater.installFailure = null;
    h.updater.events.push({ event: 'Progress', data: { chunkLength: 600 } });
    await settings.getByRole('button', { name: 'Check for updates' }).click();
    await main.getByRole('dialog', { name: 'Update available' }).waitFor();
    assert.equal(await settings.getByText('Update available: v0.2.9').count(), 1);
    await main.getByRole('button', { name: 'Download & Restart' }).click();
    await waitFor(() => h.shellOps('process:restart').length === 1);
    await main.getByText('100% — the app will restart automatically.').waitFor();
  });

  it('edits a root inline and shows the settings and support screens in Chinese', async () => {
    await main.reload();
    await main.waitForSelector('[data-testid="boot-overlay"]', { state: 'detached' });
    h.updater.offer = null;
    await main.getByRole('button', { name: 'Account', exact: true }).click();
    await main.getByRole('menuitem', { name: 'Settings' }).click();
    const settings = main.getByRole('dialog', { name: 'Settings' });
    const row = settings.locator('[data-root-kind="powergrade"]');
    await row.getByRole('button', { name: 'Edit' }).click();
    await row.getByRole('textbox').fill('/mnt/grades/PowerGrades');
    await row.getByRole('textbox').press('Enter');
    await main.getByRole('alert').filter({ hasText: 'POWERGRADE path updated' }).waitFor();
    await row.getByText('/mnt/grades/PowerGrades', { exact: true }).waitFor();

    await settings.getByRole('radio', { name: '中文' }).click();
    await main.getByRole('alert').filter({ hasText: '语言已切换为中文' }).waitFor();
    await main.getByRole('dialog', { name: '设置' }).waitFor();
    await screenshot(main, 'settings-zh');
    await main.keyboard.press('Escape');

    await main.getByRole('button', { name: 'Account', exact: true }).or(main.getByRole('button', { name: '账号', exact: true })).first().click();
    await main.getByRole('menuitem').filter({ hasText: /支持|Support/ }).first().click();
    const support = main.getByRole('dialog', { name: '支持' });
    await support.getByTestId('support-id').waitFor();
    assert.match(await support.getByTestId('support-id').textContent(), /^KIVO-0-[0-9A-F]+-LOCAL$/);
    await screenshot(main, 'support-zh');
  });

  it('ran without a page error', () => {
    assert.deepEqual(h.pageErrors, []);
  });
});
