#!/usr/bin/env node
// Stand-in for the maker's API server, for tests and the demo run.
//   import { startApiServer } from '.../tests/fakes/api-server/server.mjs';
//   const api = await startApiServer();        // api.origin, api.state, api.close()
//   node tests/fakes/api-server/server.mjs [--port N] [--host H] [--seed file.json]
// The command prints the origin on its first line of output, then logs the
// verification codes it "sends" to standard error.
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';
import { ApiFailure, createRouter, preflight, sendError, sendJson, sendReply } from './router.mjs';
import { routeModules } from './routes/index.mjs';
import { createState } from './state.mjs';

const here = dirname(fileURLToPath(import.meta.url));
export const DEFAULT_SEED = join(here, 'seed.json');
const BODY_LIMIT = 64 * 1024 * 1024;

export { totpCode } from './totp.mjs';

function loadSeed(seed) {
  if (seed && typeof seed === 'object') return structuredClone(seed);
  return JSON.parse(readFileSync(seed ?? DEFAULT_SEED, 'utf8'));
}

function readBody(req) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    let size = 0;
    req.on('data', (chunk) => {
      size += chunk.length;
      if (size > BODY_LIMIT) {
        reject(new ApiFailure(413, 'PAYLOAD_TOO_LARGE', 'Request body is too large'));
        req.destroy();
        return;
      }
      chunks.push(chunk);
    });
    req.on('end', () => resolve(Buffer.concat(chunks)));
    req.on('error', reject);
  });
}

function parseJsonBody(req, raw) {
  const type = String(req.headers['content-type'] ?? '');
  if (raw.length === 0 || !type.includes('json')) return undefined;
  try {
    return JSON.parse(raw.toString('utf8'));
  } catch {
    throw new ApiFailure(400, 'BAD_REQUEST', 'Request body is not valid JSON');
  }
}

function bearerToken(req) {
  const header = String(req.headers.authorization ?? '');
  const m = /^Bearer\s+(\S+)$/i.exec(header);
  return m ? m[1] : null;
}

function checkAccess(route, token, user) {
  if (route.auth === 'none' || route.auth === 'optional') return;
  if (!token) throw new ApiFailure(401, 'UNAUTHORIZED', 'Sign in first');
  if (!user) throw new ApiFailure(401, 'UNAUTHORIZED', 'Session expired, sign in again');
  if (user.disabled) throw new ApiFailure(403, 'ACCOUNT_DISABLED', 'This account has been disabled');
  if (route.auth === 'admin' && !user.isAdmin) throw new ApiFailure(403, 'FORBIDDEN', 'Administrators only');
}

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

/** Plays an injected fault; true when the request was answered (or dropped) by it. */
async function playFault(fault, req, res) {
  if (fault.delayMs) await sleep(fault.delayMs);
  if (fault.drop) {
    req.socket.destroy();
    return true;
  }
  if (fault.body !== undefined) {
    const text = typeof fault.body === 'string' ? fault.body : JSON.stringify(fault.body);
    res.writeHead(fault.status ?? 200, { 'access-control-allow-origin': '*', 'content-type': fault.contentType ?? 'application/json' });
    res.end(text);
    return true;
  }
  if (fault.status) {
    sendError(res, fault.status, fault.code ?? 'INJECTED_FAILURE', fault.message ?? `Injected failure ${fault.status}`, fault.extra);
    return true;
  }
  return false;
}

export async function startApiServer({ port = 0, host = '127.0.0.1', seed, log = () => {} } = {}) {
  const state = createState(loadSeed(seed), { log });
  const router = createRouter();
  for (const register of routeModules) register(router, state);
  let origin = '';

  const server = createServer(async (req, res) => {
    try {
      if (req.method === 'OPTIONS') {
        preflight(res);
        return;
      }
      const url = new URL(req.url, origin);
      const found = router.match(req.method, url.pathname);
      // Faults apply to paths without a route too, so a test can fake any reply.
      const fault = state.takeFault(req.method, found.route?.pattern, url.pathname);
      if (fault && (await playFault(fault, req, res))) return;
      if (!found.route) {
        if (found.allowed.length) throw new ApiFailure(405, 'METHOD_NOT_ALLOWED', `Use ${found.allowed.join(', ')}`);
        throw new ApiFailure(404, 'NOT_FOUND', `No route for ${req.method} ${url.pathname}`);
      }
      const { route, params } = found;
      const rawBody = await readBody(req);
      const token = bearerToken(req);
      const user = state.sessionUser(token);
      checkAccess(route, token, user);
      const ctx = {
        req,
        res,
        method: req.method,
        path: url.pathname,
        params,
        query: Object.fromEntries(url.searchParams),
        searchParams: url.searchParams,
        headers: req.headers,
        rawBody,
        body: parseJsonBody(req, rawBody) ?? {},
        token,
        user: user && !user.disabled ? user : null,
        state,
        origin,
      };
      const value = await route.handler(ctx);
      if (!res.headersSent) sendReply(res, value);
    } catch (error) {
      if (res.headersSent) {
        res.destroy();
        return;
      }
      if (error instanceof ApiFailure) {
        sendError(res, error.status, error.code, error.message, error.extra);
        return;
      }
      log(`error: ${error?.stack ?? error}`);
      sendJson(res, 500, { error: { code: 'INTERNAL_ERROR', message: String(error?.message ?? error) } });
    }
  });

  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, resolve);
  });
  const address = server.address();
  origin = `http://${host.includes(':') ? `[${host}]` : host}:${address.port}`;
  return {
    origin,
    state,
    router,
    server,
    close: () =>
      new Promise((resolve) => {
        server.closeAllConnections?.();
        server.close(() => resolve());
      }),
  };
}

async function main() {
  const { values } = parseArgs({
    options: { port: { type: 'string', default: '0' }, host: { type: 'string', default: '127.0.0.1' }, seed: { type: 'string' } },
  });
  const api = await startApiServer({
    port: Number(values.port),
    host: values.host,
    seed: values.seed,
    log: (line) => process.stderr.write(`[api-stand-in] ${line}\n`),
  });
  process.stdout.write(`${api.origin}\n`);
  const stop = () => api.close().then(() => process.exit(0));
  process.on('SIGINT', stop);
  process.on('SIGTERM', stop);
}

if (process.argv[1] && import.meta.url === pathToFileURL(process.argv[1]).href) {
  main().catch((error) => {
    process.stderr.write(`[api-stand-in] ${error?.stack ?? error}\n`);
    process.exit(1);
  });
}
