// The download routes: whole and ranged answers, HEAD, the sign-in check and
// the fixture archives.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { startApiServer } from '../server.mjs';

let api;
let token;
before(async () => {
  api = await startApiServer();
  token = api.state.openSession('u-member');
  await api.state.data.downloads.ready();
});
after(() => api.close());

const get = (path, headers = {}, method = 'GET') =>
  fetch(api.origin + path, { method, headers: { authorization: `Bearer ${token}`, ...headers } });

test('answers whole, ranged and out-of-range requests, and HEAD with the length', async () => {
  const body = Buffer.from('0123456789');
  api.state.data.downloads.add('package', 'ten', 'ten.zip', body);
  const whole = await get('/api/v1/packages/ten/download');
  assert.equal(whole.status, 200);
  assert.equal(whole.headers.get('content-length'), '10');
  assert.equal(await whole.text(), '0123456789');

  const ranged = await get('/api/v1/packages/ten/download', { range: 'bytes=4-' });
  assert.equal(ranged.status, 206);
  assert.equal(ranged.headers.get('content-range'), 'bytes 4-9/10');
  assert.equal(await ranged.text(), '456789');

  assert.equal((await get('/api/v1/packages/ten/download', { range: 'bytes=10-' })).status, 416);
  const head = await get('/api/v1/packages/ten/download', {}, 'HEAD');
  assert.equal(head.headers.get('content-length'), '10');

  const anonymous = await fetch(`${api.origin}/api/v1/packages/ten/download`);
  assert.equal(anonymous.status, 401);
  assert.equal((await get('/api/v1/packages/none/download')).status, 404);
  assert.deepEqual(
    api.state.data.downloads.requests.slice(0, 2).map((r) => [r.range, r.authorization]),
    [[null, `Bearer ${token}`], ['bytes=4-', `Bearer ${token}`]],
  );
});

test('controls shape the answer once when asked', async () => {
  const downloads = api.state.data.downloads;
  downloads.add('package', 'c', 'c.zip', Buffer.alloc(1000, 1));
  downloads.control('package', 'c', { mode: 'wrong-start', times: 1 });
  const wrong = await get('/api/v1/packages/c/download', { range: 'bytes=100-' });
  assert.equal(wrong.headers.get('content-range'), 'bytes 0-999/1000');
  await wrong.arrayBuffer();
  const right = await get('/api/v1/packages/c/download', { range: 'bytes=100-' });
  assert.equal(right.headers.get('content-range'), 'bytes 100-999/1000');
  await right.arrayBuffer();

  downloads.control('package', 'c', { mode: 'no-length', times: 1 });
  const chunked = await get('/api/v1/packages/c/download');
  assert.equal(chunked.headers.get('content-length'), null);
  assert.equal((await chunked.arrayBuffer()).byteLength, 1000);

  downloads.control('package', 'c', { mode: 'cut', at: 300, times: 1 });
  const cut = await get('/api/v1/packages/c/download');
  await assert.rejects(cut.arrayBuffer());
});

test('the fixture packages are zip archives with stored and deflated entries', async () => {
  const pkg = api.state.data.downloads.get('package', 'pkg-film-look-dctl');
  const dir = mkdtempSync(join(tmpdir(), 'kivo-pkg-'));
  const file = join(dir, 'p.zip');
  writeFileSync(file, pkg.body);
  const listing = execFileSync('bsdtar', ['-tvf', file], { encoding: 'utf8' });
  assert.match(listing, /EN\/FilmLook\.dctl/);
  assert.match(listing, /CN\/FilmLook_cn\.dctl/);
  // The central directory's method fields: 0 stored, 8 deflate.
  const methods = new Set();
  for (let at = pkg.body.indexOf('PK\x01\x02', 0, 'latin1'); at >= 0; at = pkg.body.indexOf('PK\x01\x02', at + 4, 'latin1')) {
    methods.add(pkg.body.readUInt16LE(at + 10));
  }
  assert.deepEqual([...methods].sort(), [0, 8]);
});
