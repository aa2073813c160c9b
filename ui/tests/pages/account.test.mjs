// The sign-in dialog and the account panel in Chromium against the stand-in
// API server: sign-in and its errors, registration, the authenticator set-up
// with a code computed here, a reset that asks for the second factor, the
// offline start, a disabled account, sign-out and deletion; screenshots in
// both languages.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startApiServer, totpCode } from '../../../tests/fakes/api-server/server.mjs';
import { screenshot, startHarness, waitFor } from './harness.mjs';



// The native login-session store, shared by every window as the keyring is.
function nativeSessionStore() {
  // refusal: the text the keyring's next save fails with.
  const store = { record: null, refusal: null };
  store.commands = (cmd, args) => {
    if (cmd === 'save_auth_token' && store.refusal) {
      const refusal = store.refusal;
      store.refusal = null;
      throw refusal;
    }
    if (cmd === 'save_auth_token') store.record = structuredClone(args.token);
    else if (cmd === 'clear_auth_token') store.record = null;
    else if (cmd === 'load_auth_token') return store.record;
    return undefined;
  };
  return store;
}

describe('account screens in Chromium', () => {
  const keyring = nativeSessionStore();
  let api;
  let h;
  let main;
  const dialog = () => main.getByRole('dialog').filter({ has: main.getByRole('button', { name: 'Close auth modal' }) });
  const message = () => main.getByTestId('auth-message');
  const accountButton = () => main.getByTestId('account-button');
  const field = (label) => dialog().getByLabel(label, { exact: true });
  const submit = (name) => dialog().getByRole('button', { name, exact: true }).click();

  /**
   * Loads the main window again; `meanwhile` runs while no page is open, so
   * no late request of the old page sees the server's new state.
   */
  async function openShell(meanwhile = () => {}) {
    await main.goto('about:blank');
    meanwhile();
    await main.goto(`${h.origin}/index.html`);
    await main.waitForSelector('[data-testid="boot-overlay"]', { state: 'detached' });
  }

  async function signIn(identifier, password) {
    await accountButton().click();
    await field('E-mail or phone').fill(identifier);
    await field('Password').fill(password);
    await submit('Sign in');
  }

  async function openAccountPanel() {
    await main.getByRole('button', { name: 'Account', exact: true }).click();
    await main.getByRole('menuitem', { name: /^Account/ }).click();
    return main.getByRole('dialog', { name: 'Account' });
  }

  async function signOut() {
    await main.getByRole('button', { name: 'Account', exact: true }).click();
    await main.getByRole('menuitem', { name: 'Sign out' }).click();
    await waitFor(async () => (await accountButton().textContent()).includes('Sign in'));
  }

  before(async () => {
    api = await startApiServer();
    h = await startHarness({ apiBaseUrl: api.origin, commands: keyring.commands });
    main = await h.openMain();
    await main.waitForSelector('[data-testid="boot-overlay"]', { state: 'detached' });
  });
  after(async () => {
    await h?.stop();
    await api?.close();
  });

  it('refuses a wrong password in the server words and a refused keyring in its own, then signs in and stores the session natively', async () => {
    await signIn('member@kivo.test', 'wrong-pass-1');
    await waitFor(async () => (await message().textContent()) === 'Wrong account or password');
    assert.equal(await message().getAttribute('role'), 'alert');
    await screenshot(main, 'auth-login-error-en');

    // A keyring that refuses the session fails the sign-in in its own words.
    keyring.refusal = 'Saving auth token to the keyring failed: the collection is locked';
    await field('Password').fill('member-pass-1');
    await submit('Sign in');
    await waitFor(async () => (await message().textContent()) === 'Saving auth token to the keyring failed: the collection is locked');
    assert.match(await accountButton().textContent(), /Sign in/);
    assert.equal(keyring.record, null);
    // One that did not answer in time is said as such, with what to do.
    keyring.refusal =
      'Saving auth token to Windows Credential Manager failed: The keyring did not answer within 10 seconds; unlock it and try again (0x800705B4)';
    await submit('Sign in');
    await waitFor(async () => /^The system keyring did not answer within 10 seconds.*Unlock the keyring/.test(await message().textContent()));
    assert.equal(keyring.record, null);

    const before = Date.now();
    await submit('Sign in');
    await dialog().waitFor({ state: 'detached' });
    await waitFor(async () => (await accountButton().textContent()).includes('Mira Member'));
    assert.match(await accountButton().textContent(), /Supporter/);

    const record = keyring.record;
    const after = Date.now();
    assert.equal(typeof record.token, 'string');
    assert.equal(record.cachedUser.displayName, 'Mira Member');
    const month = 30 * 24 * 3600 * 1000;
    assert.ok(record.expiresAt >= before + month && record.expiresAt <= after + month, 'expiresAt = sign-in + expiresIn');
    const stored = await main.evaluate(() => JSON.stringify({ ...localStorage }) + JSON.stringify({ ...sessionStorage }));
    assert.ok(!stored.includes(record.token), 'no token in web storage');
    await signOut();
    assert.equal(keyring.record, null);
  });

  it('registers a new account: agreement, password rule, a code with its countdown', async () => {
    await accountButton().click();
    await dialog().getByRole('button', { name: 'Create one' }).click();
    await dialog().getByRole('heading', { name: 'Create account' }).waitFor();
    await field('Display name').fill('Nova New');
    await field('E-mail or phone').fill('  nova@kivo.test ');
    assert.equal(await field('E-mail or phone').inputValue(), 'nova@kivo.test');
    await dialog().getByRole('button', { name: 'Send code' }).click();
    await waitFor(async () => (await message().textContent()) === 'Code sent. Check your inbox or messages.');
    const resend = dialog().getByRole('button', { name: /^Resend in \d+s$/ });
    assert.equal(await resend.isDisabled(), true);
    assert.match(await dialog().textContent(), /Code sent to no\*\*\*@kivo\.test\./);

    const code = api.state.lastCode('nova@kivo.test', 'register');
    await field('Password').fill('onlyletters');
    await field('Confirm password').fill('onlyletters');
    await field('Verification code').fill(`${code}99`);
    assert.equal(await field('Verification code').inputValue(), code, 'six digits at most');
    await submit('Create account');
    assert.equal(await message().textContent(), 'Please accept the terms to continue.');
    await dialog().getByRole('checkbox').check();
    await submit('Create account');
    assert.equal(await message().textContent(), 'Password must be at least 8 characters with both letters and numbers.');
    await field('Password').fill('nova-pass-1');
    await field('Confirm password').fill('nova-pass-2');
    await submit('Create account');
    assert.equal(await message().textContent(), 'The passwords do not match.');
    await field('Confirm password').fill('nova-pass-1');
    await screenshot(main, 'auth-register-en');
    await submit('Create account');
    await dialog().waitFor({ state: 'detached' });
    await waitFor(async () => (await accountButton().textContent()).includes('Nova New'));
    assert.equal(keyring.record.cachedUser.email, 'nova@kivo.test');
  });

  it('sets up the authenticator: code, QR code and key, app code, backup codes once', async () => {
    const panel = await openAccountPanel();
    assert.match(await panel.textContent(), /Link a phone or an authenticator to change your password\./);
    await panel.getByRole('button', { name: 'Change password' }).click();
    await main.getByRole('alert').filter({ hasText: 'Link a phone or an authenticator before changing your password.' }).waitFor();
    await screenshot(main, 'account-panel-level0-en');

    await panel.getByRole('button', { name: 'Set up authenticator' }).click();
    await dialog().getByRole('heading', { name: 'Set up authenticator' }).waitFor();
    await dialog().getByRole('button', { name: 'Send code' }).click();
    await waitFor(async () => api.state.lastCode('nova@kivo.test', 'totp_bind'));
    await field('Verification code').fill(api.state.lastCode('nova@kivo.test', 'totp_bind'));
    await submit('Continue');

    await dialog().getByTestId('totp-qr').waitFor();
    const size = await dialog().getByTestId('totp-qr').evaluate((img) => [img.naturalWidth, img.complete]);
    assert.deepEqual(size, [200, true]);
    const secret = (await dialog().getByTestId('totp-secret').textContent()).trim();
    await screenshot(main, 'auth-totp-qr-en');
    await field('Six-digit code').fill('000000');
    await submit('Turn on');
    await waitFor(async () => (await message().textContent()) === 'The authenticator code is wrong');
    await field('Six-digit code').fill(totpCode(secret));
    await submit('Turn on');
    await dialog().getByTestId('backup-codes').waitFor();
    const codes = await dialog().getByTestId('backup-codes').locator('li').allTextContents();
    assert.equal(codes.length, 8);
    await screenshot(main, 'auth-totp-backup-en');
    await submit('Done');
    await dialog().waitFor({ state: 'detached' });

    await waitFor(async () => /Authenticator\s*Enabled/.test(await panel.textContent()));
    assert.match(await panel.textContent(), /An authenticator app protects this account\./);
    await main.keyboard.press('Escape');
    await panel.waitFor({ state: 'detached' });
    main.__nova = { secret, backup: codes[0] };
  });

  it('resets the password: the server asks for the authenticator, then sign-in shows the notice', async () => {
    await signOut();
    await accountButton().click();
    await dialog().getByRole('button', { name: 'Forgot password?' }).click();
    await field('E-mail or phone').fill('nova@kivo.test');
    await dialog().getByRole('button', { name: 'Send code' }).click();
    await waitFor(async () => api.state.lastCode('nova@kivo.test', 'reset_password'));
    await field('Password').fill('nova-pass-2');
    await field('Confirm password').fill('nova-pass-2');
    await field('Verification code').fill(api.state.lastCode('nova@kivo.test', 'reset_password'));
    await submit('Reset password');
    await waitFor(async () => (await message().textContent()) === 'This account needs a second verification');
    const second = field('Authenticator code');
    await second.waitFor();
    assert.equal(await dialog().getByRole('button', { name: /^(Send code|Resend in \d+s)$/ }).count(), 1, 'no send button for the authenticator');
    await screenshot(main, 'auth-reset-second-factor-en');
    await second.fill(totpCode(main.__nova.secret));
    await submit('Reset password');
    await dialog().getByRole('heading', { name: 'Sign in' }).waitFor();
    await waitFor(async () => (await message().textContent()) === 'Password reset. Please sign in.');
    assert.equal(await message().getAttribute('role'), 'status');

    await field('E-mail or phone').fill('nova@kivo.test');
    await field('Password').fill('nova-pass-2');
    await submit('Sign in');
    await dialog().waitFor({ state: 'detached' });
    await waitFor(async () => (await accountButton().textContent()).includes('Nova New'));
  });

  it('turns the authenticator off with a backup code', async () => {
    const panel = await openAccountPanel();
    await panel.getByRole('button', { name: 'Turn off authenticator' }).click();
    await panel.getByRole('button', { name: 'Turn off', exact: true }).click();
    await main.getByRole('alert').filter({ hasText: 'Enter the code.' }).waitFor();
    await panel.getByPlaceholder('6-digit code').fill(main.__nova.backup.toLowerCase());
    assert.equal(await panel.getByPlaceholder('6-digit code').inputValue(), main.__nova.backup, 'upper case, backup codes fit');
    await panel.getByRole('button', { name: 'Turn off', exact: true }).click();
    await main.getByRole('alert').filter({ hasText: 'Authenticator turned off' }).waitFor();
    await waitFor(async () => /Add a phone or an authenticator/.test(await panel.textContent()));
    await main.keyboard.press('Escape');
  });

  it('keeps the last known user offline, and signs out on a 401 at start', async () => {
    const stored = keyring.record;
    await openShell(() => api.state.inject('GET', '/api/v1/auth/me', { status: 503 }));
    await waitFor(async () => (await accountButton().textContent()).includes('Nova New'));
    assert.deepEqual(keyring.record, stored, 'the record stays');

    await openShell(() => {
      api.state.clearFaults();
      api.state.inject('GET', '/api/v1/auth/me', { status: 401, code: 'UNAUTHORIZED' });
    });
    await waitFor(async () => keyring.record === null);
    assert.match(await accountButton().textContent(), /Sign in/);
    api.state.clearFaults();
  });

  it('a disabled account: refused at sign-in, and signed out with the notice at start', async () => {
    await signIn('disabled@kivo.test', 'disabled-pass-1');
    await waitFor(async () => (await message().textContent()) === 'This account has been disabled');
    await dialog().getByRole('button', { name: 'Close auth modal' }).click();

    await signIn('admin@kivo.test', 'admin-pass-1');
    await dialog().waitFor({ state: 'detached' });
    await waitFor(async () => (await accountButton().textContent()).includes('Kivo Admin'));
    await openShell(() => {
      api.state.users.get('u-admin').disabled = true;
    });
    await dialog().waitFor();
    await waitFor(async () => (await message().textContent()) === 'This account has been disabled.');
    assert.equal(keyring.record, null);
    await screenshot(main, 'auth-disabled-en');
    api.state.users.get('u-admin').disabled = false;
    await main.keyboard.press('Escape');
  });

  it('shows the account panel and the dialog in Chinese', async () => {
    await signIn('admin@kivo.test', 'admin-pass-1');
    await dialog().waitFor({ state: 'detached' });
    const panel = await openAccountPanel();
    assert.match(await panel.textContent(), /Verified/);
    assert.match(await panel.textContent(), /138\*\*\*\*0001/);
    await screenshot(main, 'account-panel-phone-en');
    await main.keyboard.press('Escape');
    await main.evaluate(() => window.__KIVO__.dispatch('sync:lang-changed', 'zh'));
    await main.getByRole('button', { name: '账号', exact: true }).click();
    await main.getByRole('menuitem', { name: /^账号/ }).click();
    const zhPanel = main.getByRole('dialog', { name: '账号' });
    await waitFor(async () => /安全/.test(await zhPanel.textContent()));
    await screenshot(main, 'account-panel-zh');
    await zhPanel.getByRole('button', { name: '修改密码' }).click();
    await main.getByRole('heading', { name: '修改密码' }).waitFor();
    await screenshot(main, 'auth-change-password-zh');
    await main.keyboard.press('Escape');
    await main.keyboard.press('Escape');
    await main.evaluate(() => window.__KIVO__.dispatch('sync:lang-changed', 'en'));
  });

  it('changes the password with a phone code and the phone with both codes', async () => {
    const panel = await openAccountPanel();
    await panel.getByRole('button', { name: 'Change password' }).click();
    await field('Current password').fill('admin-pass-1');
    await field('New password').fill('admin-pass-2');
    await field('Confirm password').fill('admin-pass-2');
    await dialog().getByRole('button', { name: 'Send code' }).click();
    await waitFor(async () => api.state.lastCode('13800000001', 'change_password'));
    await field('Verification code').fill(api.state.lastCode('13800000001', 'change_password'));
    await submit('Change password');
    await dialog().waitFor({ state: 'detached' });

    await panel.getByRole('button', { name: 'Change phone' }).click();
    assert.match(await dialog().textContent(), /Enter the code sent to 13800000001\./);
    await dialog().getByRole('button', { name: 'Send code' }).first().click();
    await waitFor(async () => (await message().textContent()) === 'Code sent to your current address.');
    await field('Code from your current phone').fill(api.state.lastCode('13800000001', 'change_phone_old'));
    await field('New phone').fill('13900000002');
    await dialog().getByRole('button', { name: 'Send code' }).click();
    await waitFor(async () => api.state.lastCode('13900000002', 'change_phone_new'));
    await field('Verification code').fill(api.state.lastCode('13900000002', 'change_phone_new'));
    await screenshot(main, 'auth-change-phone-en');
    await submit('Change phone');
    await dialog().waitFor({ state: 'detached' });
    await waitFor(async () => /139\*\*\*\*0002/.test(await panel.textContent()));
    await main.keyboard.press('Escape');
  });

  it('a reset through the e-mail of an account with a phone asks for an SMS code with its own send button', async () => {
    await signOut();
    await accountButton().click();
    await dialog().getByRole('button', { name: 'Forgot password?' }).click();
    await field('E-mail or phone').fill('admin@kivo.test');
    await dialog().getByRole('button', { name: 'Send code' }).click();
    await waitFor(async () => api.state.lastCode('admin@kivo.test', 'reset_password'));
    await field('Password').fill('admin-pass-3');
    await field('Confirm password').fill('admin-pass-3');
    await field('Verification code').fill(api.state.lastCode('admin@kivo.test', 'reset_password'));
    await submit('Reset password');
    const second = field('Enter the code from your phone.');
    await second.waitFor();
    assert.match(await dialog().textContent(), /A code will be sent to your phone\./);
    await dialog().getByRole('button', { name: 'Send code' }).click();
    await waitFor(async () => (await message().textContent()) === 'Code sent to 139****0002.');
    await second.fill(api.state.lastCode('13900000002', 'reset_second_factor'));
    await submit('Reset password');
    await waitFor(async () => (await message().textContent()) === 'Password reset. Please sign in.');
    await field('E-mail or phone').fill('13900000002');
    await field('Password').fill('admin-pass-3');
    await submit('Sign in');
    await dialog().waitFor({ state: 'detached' });
    await signOut();
  });

  it('binds a phone to an e-mail account and changes the e-mail with both codes', async () => {
    await signIn('member@kivo.test', 'member-pass-1');
    await dialog().waitFor({ state: 'detached' });
    const panel = await openAccountPanel();
    await panel.getByRole('button', { name: 'Add phone' }).click();
    await dialog().getByRole('heading', { name: 'Add Phone' }).waitFor();
    await field('E-mail or phone').fill('13700000003');
    await dialog().getByRole('button', { name: 'Send code' }).click();
    await waitFor(async () => api.state.lastCode('13700000003', 'bind'));
    await field('Verification code').fill(api.state.lastCode('13700000003', 'bind'));
    await submit('Add Phone');
    await dialog().waitFor({ state: 'detached' });
    await waitFor(async () => /Your phone protects this account\./.test(await panel.textContent()));

    await panel.getByRole('button', { name: 'Change e-mail' }).click();
    await field('New e-mail').fill('13700000003');
    await field('Code from your current e-mail').fill('123456');
    await field('Verification code').fill('123456');
    await submit('Change e-mail');
    assert.equal(await message().textContent(), 'Enter a valid e-mail address.');
    await dialog().getByRole('button', { name: 'Send code' }).first().click();
    // Both send buttons are disabled while a code is on its way; the first one
    // turns into its countdown only once the page has the server's answer.
    await waitFor(async () => (await message().textContent()) === 'Code sent to your current address.');
    await field('Code from your current e-mail').fill(api.state.lastCode('member@kivo.test', 'change_email_old'));
    await field('New e-mail').fill('mira@kivo.test');
    await dialog().getByRole('button', { name: 'Send code' }).click();
    await waitFor(async () => api.state.lastCode('mira@kivo.test', 'change_email_new'));
    await field('Verification code').fill(api.state.lastCode('mira@kivo.test', 'change_email_new'));
    await submit('Change e-mail');
    await dialog().waitFor({ state: 'detached' });
    await waitFor(async () => /mira@kivo\.test/.test(await panel.textContent()));
    await main.keyboard.press('Escape');
  });

  it('deletes the account: a wrong password is refused, the right one signs out', async () => {
    await signOut();
    await signIn('nova@kivo.test', 'nova-pass-2');
    await dialog().waitFor({ state: 'detached' });
    const panel = await openAccountPanel();
    await panel.getByRole('button', { name: 'Delete account' }).click();
    await panel.getByRole('button', { name: 'Delete my account' }).click();
    await main.getByRole('alert').filter({ hasText: 'Enter your password.' }).waitFor();
    await panel.getByPlaceholder('Enter your password to confirm').fill('not-it-1');
    await panel.getByRole('button', { name: 'Delete my account' }).click();
    await main.getByRole('alert').filter({ hasText: 'The password is wrong' }).waitFor();
    await panel.getByRole('button', { name: 'Delete account' }).click();
    await panel.getByPlaceholder('Enter your password to confirm').fill('nova-pass-2');
    await panel.getByRole('button', { name: 'Delete my account' }).click();
    await main.getByRole('alert').filter({ hasText: 'Your account was deleted.' }).waitFor();
    await waitFor(async () => (await accountButton().textContent()).includes('Sign in'));
    assert.equal(keyring.record, null);
    assert.equal(api.state.findUser('nova@kivo.test'), null);
    assert.deepEqual(h.pageErrors, []);
  });
});
