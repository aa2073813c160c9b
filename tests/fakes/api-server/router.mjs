// A small router for the stand-in: method + path pattern with :params, the
// parsed body and query, the signed-in user from the bearer token, and error
// replies in the API's own shape {"error": {"code", "message", ...}}.
import { createHash } from 'node:crypto';

/** Thrown by a handler (or the router) to answer with the API's error body. */
export class ApiFailure extends Error {
  constructor(status, code, message, extra = {}) {
    super(message);
    this.status = status;
    this.code = code;
    this.extra = extra;
  }
}

export const fail = (status, code, message, extra) => new ApiFailure(status, code, message, extra);

/** A reply other than 200 + JSON: a handler returns reply(status, body, headers). */
export class Reply {
  constructor(status, body, headers = {}) {
    this.status = status;
    this.body = body;
    this.headers = headers;
  }
}

export const reply = (status, body, headers) => new Reply(status, body, headers);

const CORS_HEADERS = {
  'access-control-allow-origin': '*',
  'access-control-allow-methods': 'GET, POST, PUT, PATCH, DELETE, OPTIONS',
  'access-control-allow-headers': 'Authorization, Content-Type, If-None-Match, Range',
  'access-control-expose-headers': 'ETag, Content-Length, Content-Range, Accept-Ranges, Content-Disposition',
  'access-control-max-age': '600',
};

function compile(pattern) {
  const names = [];
  const source = pattern
    .split('/')
    .map((part) => {
      if (part.startsWith(':')) {
        names.push(part.slice(1));
        return '([^/]+)';
      }
      return part.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
    })
    .join('/');
  return { regex: new RegExp(`^${source}$`), names };
}

export function createRouter() {
  const routes = [];
  return {
    routes,
    /**
     * Registers a handler. options.auth: 'none' (default), 'optional' (ctx.user
     * when a valid token came), 'user' (401 without one) or 'admin' (403 for others).
     */
    add(method, pattern, handler, options = {}) {
      routes.push({ method: method.toUpperCase(), pattern, handler, auth: options.auth ?? 'none', ...compile(pattern) });
    },
    get(pattern, handler, options) { this.add('GET', pattern, handler, options); },
    post(pattern, handler, options) { this.add('POST', pattern, handler, options); },
    put(pattern, handler, options) { this.add('PUT', pattern, handler, options); },
    patch(pattern, handler, options) { this.add('PATCH', pattern, handler, options); },
    delete(pattern, handler, options) { this.add('DELETE', pattern, handler, options); },
    /** The route for a request: {route, params}, or {allowed: [...methods]} when only the method differs. */
    match(method, path) {
      const allowed = [];
      for (const route of routes) {
        const m = route.regex.exec(path);
        if (!m) continue;
        if (route.method !== method) {
          allowed.push(route.method);
          continue;
        }
        const params = {};
        route.names.forEach((name, i) => {
          params[name] = decodeURIComponent(m[i + 1]);
        });
        return { route, params };
      }
      return { allowed };
    },
  };
}

export function sendJson(res, status, body, headers = {}) {
  const text = JSON.stringify(body);
  res.writeHead(status, { ...CORS_HEADERS, 'content-type': 'application/json; charset=utf-8', 'content-length': Buffer.byteLength(text), ...headers });
  res.end(text);
}

export function sendError(res, status, code, message, extra = {}) {
  sendJson(res, status, { error: { code, message, ...extra } });
}

export function sendReply(res, value) {
  if (value instanceof Reply) {
    const { status, body, headers } = value;
    if (body === undefined || body === null || status === 204 || status === 205 || status === 304) {
      res.writeHead(status, { ...CORS_HEADERS, ...headers });
      res.end();
    } else if (typeof body === 'string' || Buffer.isBuffer(body)) {
      res.writeHead(status, { ...CORS_HEADERS, 'content-length': Buffer.byteLength(body), ...headers });
      res.end(body);
    } else {
      sendJson(res, status, body, headers);
    }
    return;
  }
  if (value === undefined) {
    res.writeHead(204, CORS_HEADERS);
    res.end();
    return;
  }
  sendJson(res, 200, value);
}

export function preflight(res) {
  res.writeHead(204, CORS_HEADERS);
  res.end();
}

export { CORS_HEADERS };

/**
 * A JSON reply with an ETag, or 304 when the request's If-None-Match names it.
 * For the cached GETs (content, placements).
 */
export function etagReply(ctx, data) {
  const text = JSON.stringify(data);
  const etag = `"${createHash('sha1').update(text).digest('base64url')}"`;
  const sent = ctx.headers['if-none-match'];
  if (sent && sent.split(',').some((tag) => tag.trim() === etag)) return reply(304, null, { etag });
  return reply(200, text, { etag, 'content-type': 'application/json; charset=utf-8' });
}
