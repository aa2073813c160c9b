// The stand-in's data, all in memory: users (passwords hashed with scrypt),
// bearer sessions (kept by token digest, compared in constant time), the
// verification codes it "sent", the usage events it received, and the faults
// a test injects into routes. Other route families keep their data under
// state.data.<family>.
import { createHash, randomBytes, randomInt, scryptSync, timingSafeEqual } from 'node:crypto';

const SCRYPT_KEYLEN = 32;
const CODE_LIFETIME_MS = 10 * 60 * 1000;
// "Keep me signed in for 30 days"; without it, a day.
export const SESSION_SECONDS = 30 * 24 * 3600;
export const SHORT_SESSION_SECONDS = 24 * 3600;

export function hashPassword(password) {
  const salt = randomBytes(16);
  const hash = scryptSync(String(password), salt, SCRYPT_KEYLEN);
  return `scrypt:${salt.toString('base64')}:${hash.toString('base64')}`;
}

export function checkPassword(password, stored) {
  const [kind, salt, hash] = String(stored ?? '').split(':');
  if (kind !== 'scrypt' || !salt || !hash) return false;
  const expected = Buffer.from(hash, 'base64');
  const actual = scryptSync(String(password ?? ''), Buffer.from(salt, 'base64'), expected.length);
  return timingSafeEqual(actual, expected);
}

const digest = (text) => createHash('sha256').update(String(text)).digest();

/** Same-length digests compared in constant time. */
export function sameSecret(a, b) {
  return timingSafeEqual(digest(a), digest(b));
}

export const normaliseTarget = (target) => String(target ?? '').trim().toLowerCase();

export function createState(seed = {}, { log = () => {} } = {}) {
  const users = new Map(); // id → user (with secrets)
  const sessions = new Map(); // sha256(token) hex → {userId, expiresAt}
  const codes = new Map(); // purpose + "\n" + target → {code, expiresAt}
  const outbox = []; // every code "sent": {target, purpose, code, at}
  const events = []; // usage events: {body, authorization}
  const faults = []; // {method, path, delayMs, status, code, message, body, drop, times}
  let nextId = 1;

  function addUser(fields) {
    const id = fields.id ?? `u${nextId++}`;
    const user = {
      id,
      displayName: fields.displayName ?? 'User',
      email: fields.email ? normaliseTarget(fields.email) : null,
      phone: fields.phone ?? null,
      isAdmin: Boolean(fields.isAdmin),
      tier: fields.tier ?? 'FREE',
      totpEnabled: Boolean(fields.totpSecret),
      disabled: Boolean(fields.disabled),
      createdAt: fields.createdAt ?? new Date().toISOString(),
      passwordHash: fields.passwordHash ?? hashPassword(fields.password ?? randomBytes(12).toString('hex')),
      totpSecret: fields.totpSecret ?? null,
      backupCodes: fields.backupCodes ?? [],
    };
    users.set(id, user);
    return user;
  }

  for (const user of seed.users ?? []) addUser(user);

  const state = {
    users,
    sessions,
    outbox,
    events,
    faults,
    /** Data of the other route families, seeded from the seed file's other keys. */
    data: Object.fromEntries(Object.entries(seed).filter(([key]) => key !== 'users')),
    addUser,
    log,

    publicUser(user) {
      const { passwordHash, totpSecret, backupCodes, ...rest } = user;
      return rest;
    },

    findUser(identifier) {
      const wanted = normaliseTarget(identifier);
      if (!wanted) return null;
      for (const user of users.values()) {
        if (user.email === wanted || (user.phone && normalisePhone(user.phone) === normalisePhone(wanted))) return user;
      }
      return null;
    },

    /** Starts a session; returns the token (random, handed out once). */
    openSession(userId, seconds = SESSION_SECONDS) {
      const token = randomBytes(32).toString('base64url');
      sessions.set(digest(token).toString('hex'), { userId, expiresAt: Date.now() + seconds * 1000 });
      return token;
    },

    /** The user behind a bearer token, or null. Looked up by digest and checked in constant time. */
    sessionUser(token) {
      if (!token) return null;
      const key = digest(token);
      for (const [hex, session] of sessions) {
        if (!timingSafeEqual(Buffer.from(hex, 'hex'), key)) continue;
        if (session.expiresAt <= Date.now()) {
          sessions.delete(hex);
          return null;
        }
        return users.get(session.userId) ?? null;
      }
      return null;
    },

    closeSessionsOf(userId) {
      for (const [hex, session] of sessions) if (session.userId === userId) sessions.delete(hex);
    },

    /** Makes and "sends" a six-digit code: it lands in the outbox (and the log). */
    issueCode(target, purpose) {
      const code = String(randomInt(0, 1_000_000)).padStart(6, '0');
      const key = `${purpose}\n${normaliseTarget(target)}`;
      codes.set(key, { code, expiresAt: Date.now() + CODE_LIFETIME_MS });
      outbox.push({ target: String(target).trim(), purpose, code, at: Date.now() });
      log(`code ${code} for ${String(target).trim()} (${purpose})`);
      return code;
    },

    /** True for the right unexpired code; a taken code is gone (consume: false only checks it). */
    takeCode(target, purpose, code, { consume = true } = {}) {
      const key = `${purpose}\n${normaliseTarget(target)}`;
      const entry = codes.get(key);
      if (!entry || entry.expiresAt <= Date.now() || !sameSecret(entry.code, String(code ?? '').trim())) return false;
      if (consume) codes.delete(key);
      return true;
    },

    /** The last code sent to a target (optionally for one purpose): what a test types in. */
    lastCode(target, purpose) {
      const wanted = normaliseTarget(target);
      for (let i = outbox.length - 1; i >= 0; i -= 1) {
        const sent = outbox[i];
        if (normaliseTarget(sent.target) === wanted && (!purpose || sent.purpose === purpose)) return sent.code;
      }
      return null;
    },

    /**
     * Injects a fault into a route, matched by method and path (the route's
     * pattern, e.g. "/api/v1/admin/users/:id", or the concrete path):
     * {delayMs, status, code, message, body, drop, times}. Returns a remover.
     */
    inject(method, path, fault) {
      const entry = { method: method.toUpperCase(), path, times: Infinity, ...fault };
      faults.push(entry);
      return () => {
        const i = faults.indexOf(entry);
        if (i >= 0) faults.splice(i, 1);
      };
    },

    clearFaults() {
      faults.length = 0;
    },

    /** The fault for a request, counted down; null when none applies. */
    takeFault(method, pattern, path) {
      const i = faults.findIndex((f) => f.method === method && (f.path === pattern || f.path === path));
      if (i < 0) return null;
      const fault = faults[i];
      fault.times -= 1;
      if (fault.times <= 0) faults.splice(i, 1);
      return fault;
    },
  };
  return state;
}

export function normalisePhone(phone) {
  return String(phone ?? '').trim().replace(/^(\+86|0086)/, '');
}
