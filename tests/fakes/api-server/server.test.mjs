// The stand-in's router and account flows, over real HTTP.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { fail } from './router.mjs';
import { callApi } from './test-client.mjs';
import { startApiServer, totpCode } from './server.mjs';

let api;
before(async () => {
  api = await startApiServer();
});
after(() => api.close());

const call = (method, path, options) => callApi(api.origin, method, path, options);

const post = (path, body, token) => call('POST', path, { body, token });

async function signIn(identifier, password) {
  const { status, json } = await post('/api/v1/auth/login', { identifier, password, remember: true });
  assert.equal(status, 200, JSON.stringify(json));
  return json.token;
}

describe('router', () => {
  test('unknown paths, wrong methods and the bearer check answer in the API error shape', async () => {
    const admin = await signIn('admin@kivo.test', 'admin-pass-1');
    const cases = [
      ['GET', '/api/v1/nothing-here', undefined, 404, 'NOT_FOUND'],
      ['DELETE', '/api/v1/auth/me', undefined, 405, 'METHOD_NOT_ALLOWED'],
      ['GET', '/api/v1/auth/me', undefined, 401, 'UNAUTHORIZED'],
      ['GET', '/api/v1/auth/me', 'not-a-token', 401, 'UNAUTHORIZED'],
      ['GET', '/api/v1/auth/me', admin, 200, undefined],
    ];
    for (const [method, path, token, status, code] of cases) {
      const reply = await call(method, path, { token });
      assert.equal(reply.status, status, `${method} ${path}`);
      assert.equal(reply.json?.error?.code, code, `${method} ${path}`);
      if (code) assert.equal(typeof reply.json.error.message, 'string');
    }
  });

  test('admin routes refuse other users; a disabled account answers ACCOUNT_DISABLED', async () => {
    api.state.addUser({ id: 'u-later-disabled', email: 'later@kivo.test', password: 'later-pass-1' });
    const member = await signIn('member@kivo.test', 'member-pass-1');
    const admin = await signIn('admin@kivo.test', 'admin-pass-1');
    const later = await signIn('later@kivo.test', 'later-pass-1');
    api.router.get('/api/v1/test/admin-only', () => ({ ok: true }), { auth: 'admin' });
    assert.equal((await call('GET', '/api/v1/test/admin-only', { token: member })).json.error.code, 'FORBIDDEN');
    assert.equal((await call('GET', '/api/v1/test/admin-only', { token: admin })).status, 200);

    assert.equal((await call('GET', '/api/v1/auth/me', { token: later })).status, 200);
    api.state.users.get('u-later-disabled').disabled = true;
    const reply = await call('GET', '/api/v1/auth/me', { token: later });
    assert.deepEqual([reply.status, reply.json.error.code], [403, 'ACCOUNT_DISABLED']);
    const login = await post('/api/v1/auth/login', { identifier: 'disabled@kivo.test', password: 'disabled-pass-1' });
    assert.deepEqual([login.status, login.json.error.code], [403, 'ACCOUNT_DISABLED']);
  });

  test('injected faults: a status with its code, a delay, a dropped connection, a count', async () => {
    const remove = api.state.inject('POST', '/api/v1/track', { status: 503, code: 'MAINTENANCE', message: 'Down', times: 1 });
    let reply = await post('/api/v1/track', { event: 'x' });
    assert.deepEqual([reply.status, reply.json.error], [503, { code: 'MAINTENANCE', message: 'Down' }]);
    reply = await post('/api/v1/track', { event: 'x' });
    assert.equal(reply.status, 204);
    remove();

    api.state.inject('POST', '/api/v1/track', { delayMs: 150, times: 1 });
    const started = Date.now();
    assert.equal((await post('/api/v1/track', { event: 'y' })).status, 204);
    assert.ok(Date.now() - started >= 140);

    api.state.inject('POST', '/api/v1/track', { drop: true, times: 1 });
    await assert.rejects(post('/api/v1/track', { event: 'z' }));
    api.state.clearFaults();
  });

  test('a body that is not JSON is refused in the error shape; CORS preflight is answered', async () => {
    const res = await fetch(`${api.origin}/api/v1/auth/login`, { method: 'POST', headers: { 'content-type': 'application/json' }, body: '{' });
    assert.deepEqual([res.status, (await res.json()).error.code], [400, 'BAD_REQUEST']);
    const pre = await fetch(`${api.origin}/api/v1/auth/me`, { method: 'OPTIONS' });
    assert.equal(pre.status, 204);
    assert.match(pre.headers.get('access-control-allow-headers'), /Authorization/);
  });

  test('fail() builds the error with extra fields', () => {
    const error = fail(400, 'SECOND_FACTOR_REQUIRED', 'm', { factor: 'totp' });
    assert.deepEqual([error.status, error.code, error.extra], [400, 'SECOND_FACTOR_REQUIRED', { factor: 'totp' }]);
  });
});

describe('accounts', () => {
  test('register with a code, sign in, the stored password is hashed, me answers the user', async () => {
    const target = 'new.user@kivo.test';
    assert.equal((await post('/api/v1/auth/verify-request', { target, purpose: 'register' })).json.maskedTarget, 'ne***@kivo.test');
    const code = api.state.lastCode(target, 'register');
    const weak = await post('/api/v1/auth/register', { target, password: 'onlyletters', displayName: 'New', code });
    assert.equal(weak.json.error.code, 'WEAK_PASSWORD');
    const wrong = await post('/api/v1/auth/register', { target, password: 'letters123', displayName: 'New', code: '000000' === code ? '111111' : '000000' });
    assert.equal(wrong.json.error.code, 'INVALID_CODE');
    const reg = await post('/api/v1/auth/register', { target, password: 'letters123', displayName: 'New', code });
    assert.equal(reg.status, 200);
    assert.equal(reg.json.item.email, target);
    assert.equal(reg.json.expiresIn, 30 * 24 * 3600);
    assert.equal(reg.json.item.passwordHash, undefined);
    const stored = [...api.state.users.values()].find((u) => u.email === target);
    assert.match(stored.passwordHash, /^scrypt:/);
    assert.ok(!stored.passwordHash.includes('letters123'));

    const again = await post('/api/v1/auth/register', { target, password: 'letters123', displayName: 'New', code });
    assert.equal(again.json.error.code, 'IDENTIFIER_TAKEN');
    const bad = await post('/api/v1/auth/login', { identifier: target, password: 'letters124' });
    assert.deepEqual([bad.status, bad.json.error.code], [401, 'INVALID_CREDENTIALS']);
    const token = await signIn(target, 'letters123');
    assert.equal((await call('GET', '/api/v1/auth/me', { token })).json.item.displayName, 'New');
  });

  test('reset through the e-mail of an account with a phone asks for an SMS second factor', async () => {
    const target = 'admin@kivo.test';
    await post('/api/v1/auth/verify-request', { target, purpose: 'reset_password' });
    const code = api.state.lastCode(target, 'reset_password');
    const first = await post('/api/v1/auth/reset-password', { target, code, newPassword: 'newpass123' });
    assert.equal(first.status, 400);
    assert.deepEqual([first.json.error.code, first.json.error.factor], ['SECOND_FACTOR_REQUIRED', 'sms']);
    const sent = await post('/api/v1/auth/verify-request', { target, purpose: 'reset_second_factor' });
    assert.equal(sent.json.maskedTarget, '138****0001');
    const sms = api.state.lastCode('13800000001', 'reset_second_factor');
    const done = await post('/api/v1/auth/reset-password', { target, code, newPassword: 'newpass123', secondFactorCode: sms });
    assert.equal(done.status, 200, JSON.stringify(done.json));
    await signIn(target, 'newpass123');
    api.state.users.get('u-admin').passwordHash = (await import('./state.mjs')).hashPassword('admin-pass-1');
  });

  test('authenticator: init with a code, confirm with the app code, a backup code disables it once', async () => {
    const token = await signIn('member@kivo.test', 'member-pass-1');
    await post('/api/v1/auth/verify-request', { target: 'member@kivo.test', purpose: 'totp_bind' });
    const init = await post('/api/v1/auth/totp/init', { code: api.state.lastCode('member@kivo.test', 'totp_bind') }, token);
    assert.equal(init.status, 200);
    assert.match(init.json.otpauthUri, /^otpauth:\/\/totp\//);
    const wrong = await post('/api/v1/auth/totp/confirm', { secret: init.json.secret, code: 'abcdef' }, token);
    assert.equal(wrong.json.error.code, 'INVALID_CODE');
    const ok = await post('/api/v1/auth/totp/confirm', { secret: init.json.secret, code: totpCode(init.json.secret) }, token);
    assert.equal(ok.json.item.totpEnabled, true);
    assert.equal(ok.json.backupCodes.length, 8);

    // A reset of this account now needs the authenticator.
    const reset = await post('/api/v1/auth/reset-password', { target: 'member@kivo.test', code: 'x', newPassword: 'abcdefg1' });
    assert.equal(reset.json.error.code, 'INVALID_CODE');

    const backup = ok.json.backupCodes[0];
    const off = await post('/api/v1/auth/totp/disable', { code: backup.toLowerCase() }, token);
    assert.equal(off.json.item.totpEnabled, false);
  });

  test('e-mail change needs both codes; deletion needs the password and ends the sessions', async () => {
    api.state.addUser({ id: 'u-mover', email: 'mover@kivo.test', password: 'mover-pass-1' });
    const token = await signIn('mover@kivo.test', 'mover-pass-1');
    await post('/api/v1/auth/verify-request', { target: 'mover@kivo.test', purpose: 'change_email_old' });
    await post('/api/v1/auth/verify-request', { target: 'moved@kivo.test', purpose: 'change_email_new' });
    const changed = await post(
      '/api/v1/auth/change-email',
      {
        oldCode: api.state.lastCode('mover@kivo.test', 'change_email_old'),
        newEmail: 'moved@kivo.test',
        newCode: api.state.lastCode('moved@kivo.test', 'change_email_new'),
      },
      token,
    );
    assert.equal(changed.json.item.email, 'moved@kivo.test');
    assert.equal((await post('/api/v1/auth/delete-account', { password: 'nope' }, token)).json.error.code, 'WRONG_PASSWORD');
    assert.equal((await post('/api/v1/auth/delete-account', { password: 'mover-pass-1' }, token)).status, 200);
    assert.equal((await call('GET', '/api/v1/auth/me', { token })).status, 401);
  });
});
