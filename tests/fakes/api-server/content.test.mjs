// The content route family: cached public reads and the admin entry calls.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { callApi } from './test-client.mjs';
import { startApiServer } from './server.mjs';

let api;
before(async () => {
  api = await startApiServer();
});
after(() => api.close());

const call = (method, path, options) => callApi(api.origin, method, path, options);

async function adminToken() {
  const { json } = await call('POST', '/api/v1/auth/login', {
    body: { identifier: 'admin@kivo.test', password: 'admin-pass-1', remember: true },
  });
  return json.token;
}

describe('content entries', () => {
  test('answers with an ETag and 304 for the same entries, 200 again after a change', async () => {
    const first = await call('GET', '/api/v1/content-entries');
    assert.equal(first.status, 200);
    assert.ok(first.json.items.length >= 4);
    assert.ok(first.json.items.every((e) => e.isPublished));
    const etag = first.headers.get('etag');
    assert.ok(etag);
    assert.equal((await call('GET', '/api/v1/content-entries', { headers: { 'if-none-match': etag } })).status, 304);

    const token = await adminToken();
    const id = first.json.items[0].id;
    const patched = await call('PATCH', `/api/v1/admin/content-entries/${id}`, { token, body: { title: 'Renamed' } });
    assert.equal(patched.json.item.title, 'Renamed');
    const again = await call('GET', '/api/v1/content-entries', { headers: { 'if-none-match': etag } });
    assert.equal(again.status, 200);
    assert.notEqual(again.headers.get('etag'), etag);
  });

  test('admin calls need an administrator and a valid, new slug', async () => {
    assert.equal((await call('GET', '/api/v1/admin/content-entries')).status, 401);
    const token = await adminToken();
    const bad = await call('POST', '/api/v1/admin/content-entries', { token, body: { slug: '../x', title: 'x' } });
    assert.equal(bad.status, 400);
    const made = await call('POST', '/api/v1/admin/content-entries', {
      token,
      body: { slug: 'fresh-entry', title: 'Fresh', targetUrl: 'https://docs.kivo.test/fresh', isPublished: false },
    });
    assert.equal(made.status, 200);
    assert.equal((await call('POST', '/api/v1/admin/content-entries', { token, body: { slug: 'fresh-entry' } })).status, 409);
    const list = await call('GET', '/api/v1/content-entries');
    assert.ok(!list.json.items.some((e) => e.slug === 'fresh-entry'), 'an unpublished entry stays out of the public list');
  });
});

describe('marketing placements', () => {
  test('each position answers its own active placements', async () => {
    for (const position of ['catalog_top', 'content_feed', 'sidebar']) {
      const { status, json } = await call('GET', `/api/v1/marketing-placements?position=${position}`);
      assert.equal(status, 200);
      assert.ok(json.items.length > 0 && json.items.every((p) => p.position === position));
    }
    assert.deepEqual((await call('GET', '/api/v1/marketing-placements?position=nowhere')).json.items, []);
  });
});

describe('Notion page import', () => {
  test('converts a known page for an admin only; refuses an empty or unknown address', async () => {
    const token = await adminToken();
    const url = 'https://www.notion.so/kivo/Print-film-1a2b3c4d5e6f708192a3b4c5d6e7f801?pvs=4';
    assert.equal((await call('POST', '/api/v1/admin/notion/import', { body: { url } })).status, 401);
    const ok = await call('POST', '/api/v1/admin/notion/import', { token, body: { url } });
    assert.equal(ok.status, 200);
    assert.equal(ok.json.stats.blockCount, ok.json.blocks.length);
    assert.equal((await call('POST', '/api/v1/admin/notion/import', { token, body: { url: ' ' } })).json.error.code, 'VALIDATION_ERROR');
    const unknown = await call('POST', '/api/v1/admin/notion/import', { token, body: { url: 'https://www.notion.so/ffffffffffffffffffffffffffffffff' } });
    assert.equal(unknown.status, 404);
  });
});
