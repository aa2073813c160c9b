// The admin route families: role checks, plugin publishing into the shared
// catalogue with checked uploads, user disabling and the audit trail.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { makeZip } from './routes/package-fixtures.mjs';
import { callApi } from './test-client.mjs';
import { startApiServer } from './server.mjs';

let api;
before(async () => {
  api = await startApiServer();
});
after(() => api.close());

const call = (method, path, options) => callApi(api.origin, method, path, options);

async function signIn(identifier, password) {
  const { json } = await call('POST', '/api/v1/auth/login', { body: { identifier, password, remember: true } });
  return json.token;
}

async function upload(path, token, fields, file) {
  const form = new FormData();
  for (const [k, v] of Object.entries(fields)) form.set(k, v);
  if (file) form.set(file.field, new Blob([file.bytes], { type: file.type ?? 'application/octet-stream' }), file.name);
  const res = await fetch(api.origin + path, { method: 'POST', headers: { authorization: `Bearer ${token}` }, body: form });
  return { status: res.status, json: await res.json() };
}

describe('admin routes', () => {
  test('every admin route answers 401 without a session and 403 to a member', async () => {
    const member = await signIn('member@kivo.test', 'member-pass-1');
    const routes = [
      ['GET', '/api/v1/admin/plugins'],
      ['POST', '/api/v1/admin/plugins'],
      ['PATCH', '/api/v1/admin/plugins/film-look'],
      ['POST', '/api/v1/admin/plugins/film-look/packages'],
      ['POST', '/api/v1/admin/plugins/film-look/language-files'],
      ['DELETE', '/api/v1/admin/plugins/film-look/language-files/x'],
      ['POST', '/api/v1/admin/uploads/images'],
      ['DELETE', '/api/v1/admin/uploads/images/a.png'],
      ['GET', '/api/v1/admin/users'],
      ['GET', '/api/v1/admin/users/export'],
      ['GET', '/api/v1/admin/users/u-member'],
      ['PATCH', '/api/v1/admin/users/u-member'],
      ['DELETE', '/api/v1/admin/users/u-member'],
      ['GET', '/api/v1/admin/audit-logs'],
      ['GET', '/api/v1/admin/overview?range=7d'],
      ['GET', '/api/v1/admin/funnel?range=7d'],
      ['GET', '/api/v1/admin/settings/notion-api-key'],
      ['PUT', '/api/v1/admin/settings/notion-api-key'],
    ];
    for (const [method, path] of routes) {
      assert.equal((await call(method, path)).status, 401, `${method} ${path} without a session`);
      const refused = await call(method, path, { token: member, body: method === 'GET' ? undefined : {} });
      assert.equal(refused.status, 403, `${method} ${path} as a member`);
      assert.equal(refused.json.error.code, 'FORBIDDEN');
    }
  });

  test('a created plugin is hidden until it has a package, then published into the public catalogue', async () => {
    const admin = await signIn('admin@kivo.test', 'admin-pass-1');
    const made = await call('POST', '/api/v1/admin/plugins', { token: admin, body: { slug: 'soft-bloom', name: 'Soft Bloom', type: 'DCTL', version: '1.0.0' } });
    assert.equal(made.status, 200);
    assert.equal(made.json.item.isPublished, false);
    assert.equal((await call('POST', '/api/v1/admin/plugins', { token: admin, body: { slug: 'soft-bloom', name: 'Again' } })).status, 409);
    assert.equal((await call('POST', '/api/v1/admin/plugins', { token: admin, body: { slug: 'Bad Slug', name: 'x' } })).status, 400);
    const publicSlugs = async () => (await call('GET', '/api/v1/plugins')).json.items.map((p) => p.slug);
    assert.ok(!(await publicSlugs()).includes('soft-bloom'));
    const early = await call('PATCH', '/api/v1/admin/plugins/soft-bloom', { token: admin, body: { isPublished: true } });
    assert.equal(early.json.error.code, 'NO_DELIVERABLE');

    const notZip = await upload('/api/v1/admin/plugins/soft-bloom/packages', admin, { version: '1.0.0' }, { field: 'file', name: 'bloom.zip', bytes: Buffer.from('not a zip') });
    assert.equal(notZip.status, 415);
    const noVersion = await upload('/api/v1/admin/plugins/soft-bloom/packages', admin, {}, { field: 'file', name: 'bloom.zip', bytes: Buffer.from('PK') });
    assert.equal(noVersion.status, 400);
    const zip = await makeZip([{ name: 'Soft Bloom.dctl', data: '// bloom\n' }]);
    const pkg = await upload('/api/v1/admin/plugins/soft-bloom/packages', admin, { version: '1.1.0', platform: 'UNIVERSAL', isPublished: 'true' }, { field: 'file', name: 'bloom.zip', bytes: zip });
    assert.equal(pkg.status, 200);
    assert.equal(pkg.json.item.sizeBytes, zip.length);
    assert.match(pkg.json.item.sha256, /^[0-9a-f]{64}$/);

    const listed = (await call('GET', '/api/v1/plugins')).json.items.find((p) => p.slug === 'soft-bloom');
    assert.equal(listed.latestVersion, '1.1.0');
    assert.equal(listed.latestPackageSha256, pkg.json.item.sha256);
    const member = await signIn('member@kivo.test', 'member-pass-1');
    const download = await fetch(`${api.origin}/api/v1/packages/${listed.latestPackageId}/download`, { headers: { authorization: `Bearer ${member}` } });
    assert.equal(Buffer.compare(Buffer.from(await download.arrayBuffer()), zip), 0);
  });

  test('language files replace the same language and type; uploads are checked for size and type', async () => {
    const admin = await signIn('admin@kivo.test', 'admin-pass-1');
    const path = '/api/v1/admin/plugins/film-look/language-files';
    const send = (name, fields = {}) => upload(path, admin, { language: 'JP', fileType: 'dctle', version: '1.0.0', immediate: 'true', ...fields }, { field: 'file', name, bytes: Buffer.from('// dctl\n') });
    const first = await send('look-jp.dctle');
    assert.equal(first.status, 200);
    assert.deepEqual(first.json.retired, []);
    const second = await send('look-jp-2.dctle');
    assert.deepEqual(second.json.retired, [first.json.item.id]);
    assert.equal((await send('look.exe')).status, 415);
    assert.equal((await send('look.dctle', { fileType: 'exe' })).status, 400);
    const big = await upload('/api/v1/admin/uploads/images', admin, {}, { field: 'image', name: 'big.png', type: 'image/png', bytes: Buffer.alloc(5 * 1024 * 1024 + 1) });
    assert.equal(big.status, 413);
    const svg = await upload('/api/v1/admin/uploads/images', admin, {}, { field: 'image', name: 'x.svg', type: 'image/svg+xml', bytes: Buffer.from('<svg/>') });
    assert.equal(svg.status, 415);
    const png = await upload('/api/v1/admin/uploads/images', admin, {}, { field: 'image', name: 'ok.png', type: 'image/png', bytes: Buffer.from('png') });
    assert.equal((await fetch(png.json.url)).status, 200);
    const name = png.json.url.split('/').pop();
    assert.equal((await call('DELETE', `/api/v1/admin/uploads/images/${name}`, { token: admin })).status, 204);
  });

  test('a disabled user is refused on the next request; the audit log records it and filters', async () => {
    const admin = await signIn('admin@kivo.test', 'admin-pass-1');
    const member = await signIn('member@kivo.test', 'member-pass-1');
    assert.equal((await call('GET', '/api/v1/auth/me', { token: member })).status, 200);
    const changed = await call('PATCH', '/api/v1/admin/users/u-member', { token: admin, body: { disabled: true } });
    assert.ok(changed.json.item.disabledAt);
    const refused = await call('GET', '/api/v1/auth/me', { token: member });
    assert.equal(refused.json.error.code, 'ACCOUNT_DISABLED');
    assert.equal((await call('PATCH', '/api/v1/admin/users/u-member', { token: admin, body: { disabled: 'yes' } })).status, 400);
    assert.equal((await call('PATCH', '/api/v1/admin/users/u-admin', { token: admin, body: { isAdmin: false } })).status, 400);
    await call('PATCH', '/api/v1/admin/users/u-member', { token: admin, body: { disabled: false } });

    const log = await call('GET', '/api/v1/admin/audit-logs?targetType=user&limit=500', { token: admin });
    assert.ok(log.json.items.every((e) => e.targetType === 'user'));
    assert.equal(log.json.items[1].action, 'admin.user.patch');
    assert.deepEqual(log.json.items[1].after, { disabled: true, isAdmin: false });
    assert.equal(log.json.items[1].actorEmail, 'admin@kivo.test');
    const csv = await call('GET', '/api/v1/admin/users/export', { token: admin });
    assert.match(csv.headers.get('content-type'), /text\/csv/);
    assert.match(csv.text, /"member@kivo.test"/);
  });

  test('the Notion key is only ever answered masked; figures come from what the server holds', async () => {
    const admin = await signIn('admin@kivo.test', 'admin-pass-1');
    const key = 'secret_abcdefghijklmnopqrstuvwxyz123456';
    assert.equal((await call('PUT', '/api/v1/admin/settings/notion-api-key', { token: admin, body: { value: 'nope' } })).status, 400);
    const saved = await call('PUT', '/api/v1/admin/settings/notion-api-key', { token: admin, body: { value: key } });
    assert.ok(!saved.text.includes(key.slice(7, 30)));
    const read = await call('GET', '/api/v1/admin/settings/notion-api-key', { token: admin });
    assert.equal(read.json.configured, true);
    assert.equal(read.json.source, 'db');
    assert.ok(!read.text.includes(key.slice(7, 30)));
    // A package download counts for its plugin.
    assert.equal((await call('GET', '/api/v1/packages/pkg-teal-orange-lut/download', { token: admin })).status, 200);
    const overview = await call('GET', '/api/v1/admin/overview?range=all', { token: admin });
    assert.equal(overview.json.users.total, api.state.users.size);
    const top = overview.json.downloads.topPlugins;
    assert.deepEqual(top.find((p) => p.pluginId === 'teal-orange'), { pluginId: 'teal-orange', count: 1 });
    assert.ok(top.every((p) => !p.pluginId.startsWith('pkg-')), JSON.stringify(top));
    assert.equal((await call('GET', '/api/v1/admin/overview?range=5y', { token: admin })).status, 400);
    const funnel = await call('GET', '/api/v1/admin/funnel?range=all', { token: admin });
    assert.deepEqual(funnel.json.funnel.map((s) => s.step), ['registered', 'downloaded', 'installed', 'active']);
  });
});
