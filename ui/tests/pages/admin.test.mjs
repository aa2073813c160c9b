// The admin console in Chromium against the stand-in API server: a member
// sees only the refusal; an administrator creates a plugin, uploads its
// package and a language file, publishes it and the Market of a second page
// lists it; a refused upload shows the server's words; disabling a user
// refuses that user's next request; the audit log shows the actions and its
// export writes the CSV through write_report. Screenshots in both languages.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startApiServer } from '../../../tests/fakes/api-server/server.mjs';
import { makeZip } from '../../../tests/fakes/api-server/routes/package-fixtures.mjs';
import { screenshot, startHarness, waitFor } from './harness.mjs';


describe('admin console in Chromium', () => {
  const keyring = { record: null };
  const reports = [];
  let api;
  let h;
  let admin;

  async function signedIn(identifier, password) {
    const res = await fetch(`${api.origin}/api/v1/auth/login`, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify({ identifier, password, remember: true }),
    });
    const json = await res.json();
    return { token: json.token, expiresAt: Date.now() + json.expiresIn * 1000, cachedUser: json.item };
  }

  async function openAdmin(page, lang = 'en') {
    await page.goto(`${h.origin}/index.html?window=admin`);
    await page.evaluate((l) => localStorage.setItem('kivo_lang', l), lang);
    await page.reload();
  }

  before(async () => {
    api = await startApiServer();
    h = await startHarness({
      apiBaseUrl: api.origin,
      commands: (cmd, args) => {
        if (cmd === 'load_auth_token') return keyring.record;
        if (cmd === 'write_report') {
          // As the program does: nothing outside the home folder.
          if (!args.path.startsWith('/home/u/')) throw 'Refusing to write report outside user home directory';
          reports.push(args);
          return null;
        }
        return undefined;
      },
    });
  });

  after(async () => {
    await h?.stop();
    await api?.close();
  });

  it('shows a member only the refusal', async () => {
    keyring.record = await signedIn('member@kivo.test', 'member-pass-1');
    const page = await h.openMain();
    await openAdmin(page);
    await page.getByText('Admin access required.').waitFor();
    assert.equal(await page.getByTestId('admin-console').count(), 0);
    await screenshot(page, 'admin-refused-en');
    await page.close();
  });

  it('creates a plugin, uploads its package and a language file, publishes it into the Market', async () => {
    keyring.record = await signedIn('admin@kivo.test', 'admin-pass-1');
    admin = await h.openMain();
    await openAdmin(admin);
    await admin.getByTestId('admin-console').waitFor();
    await admin.getByRole('button', { name: 'Plugins', exact: true }).click();
    await admin.getByTestId('admin-plugin-row').first().waitFor();
    await screenshot(admin, 'admin-plugins-en');

    await admin.getByRole('button', { name: 'New Plugin' }).click();
    const editor = admin.getByRole('dialog');
    const create = editor.getByRole('button', { name: 'Create Plugin' });
    assert.equal(await create.isDisabled(), true, 'no save without a name and a slug');
    await editor.getByPlaceholder('Plugin name').fill('Soft Bloom');
    await editor.getByPlaceholder('plugin-slug').fill('soft-bloom');
    await create.click();
    await editor.getByText('Plugin "Soft Bloom" created.').waitFor();
    await editor.getByText('Edit — Soft Bloom').waitFor();

    // The server refuses what is not a ZIP, and the card says so.
    await editor.getByLabel('Package file').setInputFiles({ name: 'bloom.zip', mimeType: 'application/zip', buffer: Buffer.from('not a zip') });
    await editor.getByRole('button', { name: 'Upload Package' }).click();
    await editor.getByText('A package must be a ZIP archive (.zip or .kivopkg)').waitFor();

    const zip = await makeZip([{ name: 'Soft Bloom.dctl', data: '// bloom\n' }]);
    await editor.getByLabel('Package file').setInputFiles({ name: 'bloom.zip', mimeType: 'application/zip', buffer: zip });
    await editor.getByRole('button', { name: 'Upload Package' }).click();
    await editor.getByTestId('package-uploaded').waitFor();
    assert.match(await editor.getByTestId('package-uploaded').textContent(), new RegExp(`bloom.zip · ${zip.length} bytes · SHA-256 [0-9a-f]{12}…`));

    await editor.getByLabel('Custom language code').fill('jp-1');
    assert.equal(await editor.getByLabel('Custom language code').inputValue(), 'JP1');
    await editor.getByRole('button', { name: 'Add', exact: true }).last().click();
    await editor.getByLabel('JP1 DCTL file').setInputFiles({ name: 'bloom-jp.dctle', mimeType: 'text/plain', buffer: Buffer.from('// jp\n') });
    await editor.getByRole('button', { name: 'Confirm' }).click();
    await editor.getByText('Uploaded — users can update now').waitFor();
    await editor.getByTestId('lang-card-JP1').getByText('DCTL v1.0.0 ✓').waitFor();
    await screenshot(admin, 'admin-plugin-editor-en');

    await editor.getByRole('checkbox', { name: /Published/ }).check();
    await editor.getByRole('button', { name: 'Save changes' }).click();
    await editor.getByText('Plugin "Soft Bloom" updated.').waitFor();
    await editor.getByRole('button', { name: 'Cancel' }).click();
    await admin.getByTestId('admin-plugin-row').filter({ hasText: 'Soft Bloom' }).getByText('Published').waitFor();
    // Opened again from the list, typed into key by key while the list's
    // reload is on its way: its answer does not wipe what was typed. Saved:
    // the line says so.
    let answerList;
    const listHeld = new Promise((resolve) => { answerList = resolve; });
    await admin.route(/\/api\/v1\/admin\/plugins$/, async (route) => {
      if (route.request().method() === 'GET') await listHeld;
      await route.continue();
    });
    const reloaded = admin.waitForResponse((r) => /\/api\/v1\/admin\/plugins$/.test(r.url()) && r.request().method() === 'GET');
    await admin.getByTestId('admin-plugin-row').filter({ hasText: 'Soft Bloom' }).getByRole('button', { name: 'Edit' }).click();
    const category = editor.getByPlaceholder('e.g. Color Grading');
    await category.click();
    await category.press('Control+a');
    await category.pressSequentially('Glow');
    answerList();
    await reloaded;
    await admin.unrouteAll();
    await admin.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    assert.equal(await category.inputValue(), 'Glow');
    await editor.getByRole('button', { name: 'Save changes' }).click();
    await editor.getByText('Plugin "Soft Bloom" updated.').waitFor();
    await editor.getByRole('button', { name: 'Cancel' }).click();

    const market = await h.openMain();
    await market.goto(`${h.origin}/index.html`);
    await market.waitForSelector('[data-testid="boot-overlay"]', { state: 'detached' });
    await market.getByRole('tab', { name: 'Market', exact: true }).click();
    await market.locator('[data-plugin-id="soft-bloom"]').waitFor();
    await market.close();
  });

  it('disables a user whose next request is refused', async () => {
    await admin.getByRole('button', { name: 'Users', exact: true }).click();
    await admin.getByTestId('admin-user-row').filter({ hasText: 'member@kivo.test' }).click();
    const drawer = admin.getByRole('dialog', { name: 'User details' });
    await drawer.getByRole('button', { name: 'Disable' }).click();
    await admin.getByRole('alertdialog').getByRole('button', { name: 'Confirm' }).click();
    await drawer.getByRole('button', { name: 'Enable' }).waitFor();
    await screenshot(admin, 'admin-user-drawer-en');
    assert.equal(await signedInRefused(), 'ACCOUNT_DISABLED');
    await drawer.getByRole('button', { name: 'Close', exact: true }).click();
    await admin.getByTestId('admin-user-row').filter({ hasText: 'member@kivo.test' }).getByText('Disabled').waitFor();
  });

  async function signedInRefused() {
    const res = await fetch(`${api.origin}/api/v1/auth/me`, { headers: { authorization: `Bearer ${memberToken}` } });
    return (await res.json()).error?.code;
  }
  let memberToken = null;
  before(async () => {
    memberToken = (await signedIn('member@kivo.test', 'member-pass-1')).token;
  });

  it('lists the actions in the audit log and exports them through write_report', async () => {
    await admin.getByRole('button', { name: 'Audit Log', exact: true }).click();
    const rows = admin.getByTestId('audit-row');
    await rows.first().waitFor();
    for (const label of ['Plugin created', 'Package uploaded', 'Plugin updated', 'User updated by admin']) await rows.filter({ hasText: label }).first().waitFor();
    await screenshot(admin, 'admin-audit-en');

    // A cancelled dialog writes nothing: the next export's file is the only one written.
    h.dialogs.save = null;
    const asked = h.shellOps('dialog:save').length;
    await admin.getByRole('button', { name: 'Export CSV' }).click();
    await waitFor(() => h.shellOps('dialog:save').length === asked + 1);

    h.dialogs.save = '/home/u/audit.csv';
    await admin.getByRole('button', { name: 'Export CSV' }).click();
    await admin.getByText('Exported', { exact: true }).waitFor();
    assert.equal(h.shellOps('dialog:save').length, asked + 2);
    assert.equal(reports.length, 1);
    assert.equal(reports[0].path, '/home/u/audit.csv');
    const lines = reports[0].content.split('\n');
    assert.equal(lines[0], '"time","actor","action","targetType","targetId","ip","before","after"');
    assert.ok(lines.some((l) => l.includes('"admin.user.patch","user","u-member"')));
    const save = h.shellOps('dialog:save').at(-1).args;
    assert.match(save.defaultPath, /^kivo-audit-log-\d{4}-\d{2}-\d{2}\.csv$/);
    assert.deepEqual(save.filters, [{ name: 'CSV', extensions: ['csv'] }]);

  });

  // Users and funnel exports: the server's CSV text and the funnel's steps reach
  // write_report unchanged under the dated names; a refused path says why and
  // writes nothing.
  it('exports the users and the funnel through the save dialog and write_report', async () => {
    const token = keyring.record.token;
    const get = async (path) => (await fetch(`${api.origin}${path}`, { headers: { authorization: `Bearer ${token}` } })).text();
    const lastSave = () => h.shellOps('dialog:save').at(-1).args;
    const cases = [
      {
        panel: 'Users',
        ready: 'admin-user-row',
        file: /^kivo-users-\d{4}-\d{2}-\d{2}\.csv$/,
        expected: async () => get('/api/v1/admin/users/export'),
      },
      {
        panel: 'Funnel',
        ready: 'funnel-step',
        file: /^kivo-funnel-\d{4}-\d{2}-\d{2}\.csv$/,
        expected: async () => {
          const report = JSON.parse(await get('/api/v1/admin/funnel?range=30d'));
          const r = report.retention;
          return [
            '"range","step","count","retained7","retained30","rate7","rate30"',
            ...report.funnel.map((step) => [report.range, step.step, step.count, r.retained7, r.retained30, r.rate7, r.rate30].map((v) => `"${v}"`).join(',')),
          ].join('\n');
        },
      },
    ];
    for (const { panel, ready, file, expected } of cases) {
      await admin.getByRole('button', { name: panel, exact: true }).click();
      const exportButton = admin.getByRole('button', { name: 'Export CSV' });
      await admin.getByTestId(ready).first().waitFor();
      const before = reports.length;
      // The toasts of the step before stay a while, and a failure already on
      // screen is counted there rather than shown anew: dismiss them first,
      // then wait for this step's own toast.
      const oneMoreToast = async (text) => {
        const toasts = admin.getByText(text, { exact: true });
        for (const dismiss of await admin.getByRole('button', { name: 'Dismiss' }).all()) {
          await dismiss.click().catch(() => {}); // it may have gone by itself
        }
        await toasts.first().waitFor({ state: 'hidden' });
        await exportButton.click();
        await toasts.first().waitFor();
      };
      h.dialogs.save = '/etc/kivo.csv';
      await oneMoreToast('Refusing to write report outside user home directory');
      assert.equal(reports.length, before, `${panel}: a refused path writes nothing`);

      h.dialogs.save = `/home/u/${panel}.csv`;
      await oneMoreToast('Exported');
      assert.equal(reports.length, before + 1, panel);
      assert.match(lastSave().defaultPath, file);
      assert.deepEqual(lastSave().filters, [{ name: 'CSV', extensions: ['csv'] }]);
      const written = reports.at(-1);
      assert.equal(written.path, `/home/u/${panel}.csv`);
      assert.equal(written.content, await expected(), panel);
    }
    assert.match(reports.at(-2).content, /"member@kivo.test"/);
    assert.match(reports.at(-1).content, /\n"30d","registered","[1-9]/);
  });

  // Another window's sign-in change makes this one restore its session: the
  // open console stays, and so does what the editor holds unsaved.
  it('keeps an unsaved editor through a session restore', async () => {
    await openAdmin(admin);
    await admin.getByTestId('admin-console').waitFor();
    await admin.getByRole('button', { name: 'Plugins', exact: true }).click();
    await admin.getByRole('button', { name: 'New Plugin' }).click();
    await admin.getByRole('dialog').getByPlaceholder('Plugin name').fill('Unsaved Glow');
    const restored = admin.waitForResponse((r) => r.url().endsWith('/api/v1/auth/me'));
    await admin.evaluate(() => window.__KIVO__.dispatch('sync:auth-changed', null));
    await restored;
    await admin.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    assert.equal(await admin.getByRole('dialog').getByPlaceholder('Plugin name').inputValue(), 'Unsaved Glow');
    await admin.getByRole('dialog').getByRole('button', { name: 'Cancel' }).click();
  });

  // The server takes the role away while the console is open: the gate closes
  // when another window reports the change, and at the first refused call.
  it('closes when the administrator role is removed', async () => {
    const adminUser = api.state.users.get('u-admin');
    const refused = admin.getByTestId('admin-unauthorized');
    try {
      for (const trigger of ['another window', 'a refused call']) {
        await openAdmin(admin);
        await admin.getByTestId('admin-console').waitFor();
        await admin.getByRole('button', { name: 'Users', exact: true }).click();
        await admin.getByTestId('admin-user-row').first().waitFor();
        adminUser.isAdmin = false;
        // As the shell delivers another window's event (the harness's "main" is the closed Market page).
        if (trigger === 'another window') await admin.evaluate(() => window.__KIVO__.dispatch('sync:auth-changed', null));
        else await admin.getByRole('button', { name: 'Audit Log', exact: true }).click();
        await refused.waitFor();
        assert.equal(await refused.textContent(), 'Admin access required.', trigger);
        assert.equal(await admin.getByTestId('admin-console').count(), 0, trigger);
        adminUser.isAdmin = true;
      }
      await screenshot(admin, 'admin-role-removed-en');
    } finally {
      adminUser.isAdmin = true;
    }
  });

  it('reads in Chinese', async () => {
    await openAdmin(admin, 'zh');
    await admin.getByTestId('admin-console').waitFor();
    await admin.getByRole('button', { name: '审计日志', exact: true }).click();
    await admin.getByText('管理员更新用户').first().waitFor();
    await screenshot(admin, 'admin-audit-zh');
    await admin.getByRole('button', { name: '用户', exact: true }).click();
    await admin.getByTestId('admin-user-row').first().waitFor();
    await screenshot(admin, 'admin-users-zh');
    await admin.getByTestId('admin-user-row').filter({ hasText: 'member@kivo.test' }).click();
    await admin.getByRole('dialog').getByText('管理员更新用户').first().waitFor();
    await screenshot(admin, 'admin-user-drawer-zh');
    await admin.keyboard.press('Escape');
    await admin.getByRole('button', { name: '概览', exact: true }).click();
    await screenshot(admin, 'admin-overview-zh');
    await admin.getByRole('button', { name: '转化漏斗', exact: true }).click();
    await screenshot(admin, 'admin-funnel-zh');
    await admin.getByRole('button', { name: '设置', exact: true }).click();
    await admin.getByTestId('notion-key-status').getByText('未配置', { exact: false }).waitFor();
    await screenshot(admin, 'admin-settings-zh');
    assert.deepEqual(h.pageErrors, []);
  });
});
