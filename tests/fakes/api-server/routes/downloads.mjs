// Package and language-file downloads: GET and HEAD with byte ranges, plus
// the faults the download tests need, set per file through
// state.data.downloads.control(kind, id, {mode, ...}):
//   ignore-range   always 200 with the whole body
//   no-length      200 without Content-Length (chunked)
//   gzip           Content-Encoding gzip: Content-Length counts the compressed bytes
//   wrong-start    206 whose Content-Range starts at 0 whatever was asked
//   wrong-total    206 whose Content-Range total is one too many
//   no-range       206 without Content-Range
//   cut            sends `at` bytes (default half) of a full-length answer, then drops the connection
//                  (once `release` settles, when given)
//   stall          sends `at` bytes (default half), then nothing until the client gives up
//   hang           never answers the head (until `holdMs`, default 10 minutes)
// Every control may add `chunk` (bytes per write) and `gapMs` (pause between
// writes), `holdAt` with `release` (a promise: after `holdAt` bytes the rest
// waits until it settles, so a test knows the transfer is still running),
// `ranges: 'ignored'` (a Range asked is answered with the whole body)
// or `ranges: 'none'` (that, and Accept-Ranges: none), and `times` (default:
// every request). Requests are logged in
// state.data.downloads.requests as {kind, id, range, authorization, status}.
import { gzipSync } from 'node:zlib';
import { CORS_HEADERS, fail } from '../router.mjs';
import { LANGUAGE_FILE_FIXTURES, PACKAGE_FIXTURES, makeZip, sha256Hex } from './package-fixtures.mjs';

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

function createDownloads() {
  const files = { package: new Map(), 'language-file': new Map() };
  const controls = [];
  const requests = [];
  let built = null;
  return {
    requests,
    /** Serves `body` as a package or language file; returns its digest. */
    add(kind, id, fileName, body) {
      const entry = { fileName, body, sha256: sha256Hex(body) };
      files[kind].set(String(id), entry);
      return entry;
    },
    /** Builds the fixture archives once (the demo's catalogue refers to them). */
    async ready() {
      built ??= (async () => {
        for (const [id, f] of Object.entries(PACKAGE_FIXTURES)) this.add('package', id, f.fileName, await makeZip(f.entries));
        for (const [id, f] of Object.entries(LANGUAGE_FILE_FIXTURES)) this.add('language-file', id, f.fileName, Buffer.from(f.data));
      })();
      return built;
    },
    get: (kind, id) => files[kind].get(String(id)),
    control(kind, id, control) {
      const entry = { kind, id: String(id), times: Infinity, ...control };
      controls.push(entry);
      return () => controls.splice(controls.indexOf(entry) >>> 0, 1);
    },
    clearControls: () => controls.splice(0),
    takeControl(kind, id) {
      const i = controls.findIndex((c) => c.kind === kind && c.id === id);
      if (i < 0) return null;
      const c = controls[i];
      if (--c.times <= 0) controls.splice(i, 1);
      return c;
    },
  };
}

/** Writes `body` in pieces, so the client sees several chunks; false when the client left. */
async function writeBody(res, body, chunk, gapMs) {
  for (let at = 0; at < body.length; at += chunk) {
    if (res.destroyed) return false;
    const ok = res.write(body.subarray(at, at + chunk));
    if (gapMs) await sleep(gapMs);
    else if (!ok) await new Promise((resolve) => res.once('drain', resolve));
  }
  return !res.destroyed;
}

function serve(ctx, downloads, kind) {
  const { req, res, params } = ctx;
  const file = downloads.get(kind, params.id);
  const logged = { at: new Date().toISOString(), kind, id: params.id, method: req.method, range: req.headers.range ?? null, authorization: req.headers.authorization ?? null, status: null };
  downloads.requests.push(logged);
  if (!file) {
    logged.status = 404;
    throw fail(404, 'NOT_FOUND', `No ${kind} ${params.id}`);
  }
  // A size probe (HEAD) never uses up a control meant for the transfer.
  const control = (req.method === 'GET' ? downloads.takeControl(kind, params.id) : null) ?? {};
  const body = file.body;
  const size = body.length;
  const chunk = control.chunk ?? 64 * 1024;
  const headers = {
    ...CORS_HEADERS,
    'content-type': 'application/octet-stream',
    'accept-ranges': control.ranges === 'none' ? 'none' : 'bytes',
    'content-disposition': `attachment; filename="${encodeURIComponent(file.fileName)}"`,
  };

  return (async () => {
    if (control.mode === 'hang') {
      await new Promise((resolve) => {
        const timer = setTimeout(resolve, control.holdMs ?? 600_000);
        res.once('close', () => {
          clearTimeout(timer);
          resolve();
        });
      });
      res.destroy();
      return;
    }

    const m = /^bytes=(\d+)-$/.exec(req.headers.range ?? '');
    const start = m && control.mode !== 'ignore-range' && !control.ranges ? Number(m[1]) : 0;
    if (start > 0 && start >= size) {
      logged.status = 416;
      res.writeHead(416, { ...headers, 'content-range': `bytes */${size}`, 'content-length': 0 });
      res.end();
      return;
    }
    const partial = start > 0;
    let part = body.subarray(start);
    if (partial) {
      if (control.mode === 'wrong-start') {
        headers['content-range'] = `bytes 0-${size - 1}/${size}`;
      } else if (control.mode === 'wrong-total') {
        headers['content-range'] = `bytes ${start}-${size - 1}/${size + 1}`;
      } else if (control.mode !== 'no-range') {
        headers['content-range'] = `bytes ${start}-${size - 1}/${size}`;
      }
    }
    if (control.mode === 'gzip') {
      part = gzipSync(part);
      headers['content-encoding'] = 'gzip';
    }
    if (control.mode !== 'no-length') headers['content-length'] = part.length;
    logged.status = partial ? 206 : 200;
    res.writeHead(logged.status, headers);
    if (req.method === 'HEAD') {
      res.end();
      return;
    }

    if (control.mode === 'cut' || control.mode === 'stall') {
      const at = control.at ?? Math.floor(part.length / 2);
      await writeBody(res, part.subarray(0, at), chunk, control.gapMs);
      if (control.mode === 'cut') {
        await (control.release ?? sleep(20));
        res.destroy();
        return;
      }
      await new Promise((resolve) => res.once('close', resolve));
      return;
    }
    if (control.holdAt !== undefined) {
      if (!(await writeBody(res, part.subarray(0, control.holdAt), chunk, control.gapMs))) return;
      await control.release;
      part = part.subarray(control.holdAt);
    }
    if (await writeBody(res, part, chunk, control.gapMs)) res.end();
  })();
}

export default function registerDownloadRoutes(router, state) {
  const downloads = (state.data.downloads ??= createDownloads());
  void downloads.ready();
  for (const [kind, base] of [
    ['package', '/api/v1/packages/:id/download'],
    ['language-file', '/api/v1/language-files/:id/download'],
  ]) {
    const handler = async (ctx) => {
      await downloads.ready();
      return serve(ctx, downloads, kind);
    };
    router.get(base, handler, { auth: 'user' });
    router.add('HEAD', base, handler, { auth: 'user' });
  }
}
