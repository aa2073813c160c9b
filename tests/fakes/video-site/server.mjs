// Stand-in for the video service: the player API (page list, play URL) and a
// media host, over HTTPS with HTTP/2 offered. Which behaviour a video shows is
// chosen by its BV id (see `videos`). Prints {"port": N} once listening.
// Given a clip file (a real MP4, see make-clip.sh), ids beginning "BVhubclip"
// serve it, so that a media element can play and seek it.
//
//   node server.mjs <site.key> <site.pem> [clip.mp4]
import fs from 'node:fs';
import http2 from 'node:http2';

const [keyFile, certFile, clipFile] = process.argv.slice(2);
const clip = clipFile ? fs.readFileSync(clipFile) : null;
const mediaHost = 'cn1.media.kivo-video.test';
const MiB = 1024 * 1024;

// Every video not listed plays normally with this size; ids beginning
// "BVdelay" answer their page list late, so that calls overlap.
const normal = { size: 300000, cid: 4242 };
const videos = {
  BVcode000001: { pagelist: { json: { code: -404, message: 'not found' } } },
  BVhugejson01: { pagelist: { raw: JSON.stringify({ code: 0, pad: 'x'.repeat(3 * MiB) }) } },
  BVdeepjson01: { pagelist: { raw: `{"code":${'['.repeat(100000)}${']'.repeat(100000)}}` } },
  BVcodefloat1: { pagelist: { raw: '{"code":0.0,"data":[{"cid":1}]}' } },
  BVnocode0001: { pagelist: { json: { data: [{ cid: 1 }] } } },
  BVnodata0001: { pagelist: { json: { code: 0, data: [] } } },
  BVneg0000001: { pagelist: { raw: '{"code":0,"data":[{"cid":-1}]}' } },
  BV404page001: { pagelist: { status: 404 } },
  BV204page001: { pagelist: { status: 204 } },
  BVplaycode01: { playurl: { json: { code: 87008 } } },
  BVnodurl0001: { playurl: { json: { code: 0, data: {} } } },
  BVnoseg00001: { playurl: { json: { code: 0, data: { durl: [] } } } },
  BVsegs000002: { segments: 2 },
  BVnourl00001: { playurl: { json: { code: 0, data: { durl: [{ size: 5 }] } } } },
  BVhttp000001: { mediaUrl: (port, id) => `http://${mediaHost}:${port}/media/${id}.mp4` },
  BVbadurl0001: { mediaUrl: () => 'not a url' },
  BVforeign001: { mediaUrl: (port, id) => `https://cdn.elsewhere.test:${port}/media/${id}.mp4` },
  BVupper00001: { mediaUrl: (port, id) => `HTTPS://CN1.Media.KIVO-video.test:${port}/media/${id}.mp4` },
  BVredirect01: { probe: { status: 302, headers: { location: 'https://cdn.elsewhere.test/x.mp4' } } },
  BVprobe20401: { probe: { status: 204 } },
  BVnototal001: { probe: { noContentRange: true } },
  BVlen2000001: { size: 1000, probe: { whole: true } },
  BVtoolarge01: { probe: { total: 32 * MiB + 1 } },
  BVzero000001: { probe: { total: 0 } },
  BVshort00001: { download: { delta: -1 } },
  BVlong000001: { download: { delta: +1 } },
  BVslow000001: { probe: { delayMs: 8000 } },
  BVnoct000001: { contentType: null },
  BVctdl000001: { contentType: null, download: { contentType: 'video/webm' } },
  BVdlreject01: { download: { status: 403 } },
  BVdelaycode1: { pagelist: { delayMs: 400, json: { code: -1 } } },
  BVflaky00001: { pagelist: { failFirst: true } },
  BVbig0000032: { size: 32 * MiB },
};

// The bytes of every video follow one pattern, so tests can check them.
export function videoByte(i) {
  return (i * 7 + (i >> 9)) & 0xff;
}
const bodies = new Map();
function videoBody(size) {
  if (!bodies.has(size)) {
    const b = Buffer.alloc(size);
    for (let i = 0; i < size; i++) b[i] = videoByte(i);
    bodies.set(size, b);
  }
  return bodies.get(size);
}

const log = [];
const seen = new Map();
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function sendJson(res, step, fallback) {
  const status = step.status ?? 200;
  if (status === 204) return res.writeHead(204).end();
  if (step.status) return res.writeHead(status, { 'content-type': 'text/plain' }).end('no');
  const body = step.raw ?? JSON.stringify(step.json ?? fallback);
  res.writeHead(200, { 'content-type': 'application/json' }).end(body);
}

async function handle(req, res) {
  const url = new URL(req.url, 'https://x');
  const id = url.searchParams.get('bvid') ?? (url.pathname.match(/^\/media\/(BV\w{10})/) || [])[1];
  log.push({
    path: req.url,
    host: req.headers[':authority'] ?? req.headers.host,
    bvid: id ?? null,
    range: req.headers.range ?? null,
    referer: req.headers.referer ?? null,
    origin: req.headers.origin ?? null,
    userAgent: req.headers['user-agent'] ?? null,
    httpVersion: req.httpVersion,
  });
  if (url.pathname === '/__log') {
    return res.writeHead(200, { 'content-type': 'application/json' }).end(JSON.stringify(log));
  }
  const delayed = id?.startsWith('BVdelay') ? { pagelist: { delayMs: 400 } } : {};
  const real = clip && id?.startsWith('BVhubclip') ? { size: clip.length, body: clip } : {};
  const v = { ...normal, ...delayed, ...real, ...(videos[id] ?? {}) };
  const port = req.socket.localPort;

  if (url.pathname === '/x/player/pagelist') {
    const step = v.pagelist ?? {};
    if (step.delayMs) await sleep(step.delayMs);
    const count = (seen.get(id) ?? 0) + 1;
    seen.set(id, count);
    if (step.failFirst && count === 1) return sendJson(res, { status: 500 });
    return sendJson(res, step, { code: 0, data: [{ cid: v.cid, page: 1 }, { cid: 9, page: 2 }] });
  }
  if (url.pathname === '/x/player/playurl') {
    const mediaUrl = v.mediaUrl ? v.mediaUrl(port, id) : `https://${mediaHost}:${port}/media/${id}.mp4`;
    const durl = Array.from({ length: v.segments ?? 1 }, (_, i) => ({ order: i + 1, url: mediaUrl }));
    return sendJson(res, v.playurl ?? {}, { code: 0, data: { durl } });
  }
  if (url.pathname.startsWith('/media/')) {
    const probe = /^bytes=0-0$/.test(req.headers.range ?? '');
    const step = (probe ? v.probe : v.download) ?? {};
    if (step.delayMs) await sleep(step.delayMs);
    const headers = { ...(step.headers ?? {}) };
    const contentType = step.contentType !== undefined ? step.contentType : v.contentType;
    if (contentType !== null) headers['content-type'] = contentType ?? 'video/mp4';
    if (step.status) return res.writeHead(step.status, headers).end();
    const total = step.total ?? v.size;
    let body = v.body ?? videoBody(v.size);
    let status = 200;
    const m = /^bytes=(\d+)-(\d*)$/.exec(req.headers.range ?? '');
    if (m && !step.whole) {
      const first = Number(m[1]);
      const last = Math.min(m[2] === '' ? v.size - 1 : Number(m[2]), v.size - 1);
      body = body.subarray(first, last + 1);
      status = 206;
      if (!step.noContentRange) headers['content-range'] = `bytes ${first}-${last}/${total}`;
    }
    if (step.delta) {
      body = step.delta < 0 ? body.subarray(0, body.length + step.delta) : Buffer.concat([body, Buffer.alloc(step.delta)]);
      status = 200;
    }
    headers['content-length'] = body.length;
    return res.writeHead(status, headers).end(body);
  }
  res.writeHead(404).end();
}

const server = http2.createSecureServer(
  { key: fs.readFileSync(keyFile), cert: fs.readFileSync(certFile), allowHTTP1: true },
  (req, res) => handle(req, res).catch(() => res.destroy()),
);
server.listen(0, '127.0.0.1', () => {
  process.stdout.write(JSON.stringify({ port: server.address().port }) + '\n');
});
