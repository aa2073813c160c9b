// Accounts: verification codes, registration, sign-in, password reset with a
// second factor, identifier binding and change, the authenticator (TOTP with
// backup codes) and deletion.
import { randomBytes } from 'node:crypto';
import { fail } from '../router.mjs';
import {
  SESSION_SECONDS,
  SHORT_SESSION_SECONDS,
  checkPassword,
  hashPassword,
  normalisePhone,
  normaliseTarget,
  sameSecret,
} from '../state.mjs';
import { checkTotp, newTotpSecret, otpauthUri } from '../totp.mjs';

const PURPOSES = new Set([
  'register', 'reset_password', 'reset_second_factor', 'change_password', 'change_email_old',
  'change_email_new', 'change_phone_old', 'change_phone_new', 'totp_bind', 'bind',
]);

export const isPhone = (text) => /^(\+86|0086)?1[3-9]\d{9}$/.test(String(text ?? '').trim());
export const isEmail = (text) => /^[^\s@]+@[^\s@]+\.[^\s@]+$/.test(String(text ?? '').trim());
const passwordOk = (p) => typeof p === 'string' && p.length >= 8 && /[A-Za-z]/.test(p) && /\d/.test(p);

export function maskTarget(target) {
  const text = String(target ?? '').trim();
  if (isEmail(text)) {
    const [name, domain] = text.split('@');
    return `${name.slice(0, 2)}***@${domain}`;
  }
  const digits = normalisePhone(text);
  return digits.length === 11 ? `${digits.slice(0, 3)}****${digits.slice(7)}` : text;
}

function requireText(body, name) {
  const value = body[name];
  if (typeof value !== 'string' || value.trim() === '') throw fail(400, 'VALIDATION_ERROR', `${name} is required`);
  return value;
}

function requireCode(state, target, purpose, code, options) {
  if (!state.takeCode(target, purpose, code, options)) throw fail(400, 'INVALID_CODE', 'The verification code is wrong or has expired');
}

function requirePassword(password) {
  if (!passwordOk(password)) {
    throw fail(400, 'WEAK_PASSWORD', 'Passwords need at least 8 characters with a letter and a digit');
  }
}

function requireFree(state, target, self) {
  const owner = state.findUser(target);
  if (owner && owner !== self) throw fail(409, 'IDENTIFIER_TAKEN', 'This e-mail or phone is already in use');
}

function identifierOf(user) {
  return user.email ?? user.phone;
}

/** The authenticator code, or one unused backup code (which is then spent). */
function takeAuthenticatorCode(user, code) {
  const text = String(code ?? '').trim().toUpperCase();
  if (checkTotp(user.totpSecret, text)) return true;
  const i = user.backupCodes.findIndex((stored) => checkPassword(text, stored));
  if (i < 0) return false;
  user.backupCodes.splice(i, 1);
  return true;
}

function sessionReply(state, user, remember = true) {
  const expiresIn = remember === false ? SHORT_SESSION_SECONDS : SESSION_SECONDS;
  return { item: state.publicUser(user), token: state.openSession(user.id, expiresIn), expiresIn };
}

// A fixed hash to compare against when the account is unknown, so a wrong
// identifier takes as long as a wrong password.
const NOBODY_HASH = hashPassword(randomBytes(12).toString('hex'));

export default function registerAuthRoutes(router, state) {
  const item = (user) => ({ item: state.publicUser(user) });

  router.post('/api/v1/auth/verify-request', ({ body }) => {
    const target = requireText(body, 'target').trim();
    const purpose = String(body.purpose ?? '');
    if (!PURPOSES.has(purpose)) throw fail(400, 'VALIDATION_ERROR', `Unknown purpose ${purpose}`);
    if (!isEmail(target) && !isPhone(target)) throw fail(400, 'INVALID_TARGET', 'Enter a valid e-mail or phone number');
    if (purpose === 'register' || purpose.endsWith('_new') || purpose === 'bind') requireFree(state, target, null);
    if (purpose === 'reset_second_factor') {
      // The second factor of a reset goes to the account's phone, not to what was typed.
      const user = state.findUser(target);
      if (!user?.phone) throw fail(400, 'NO_PHONE', 'This account has no phone number');
      state.issueCode(user.phone, purpose);
      return { maskedTarget: maskTarget(user.phone) };
    }
    state.issueCode(target, purpose);
    return { maskedTarget: maskTarget(target) };
  });

  router.post('/api/v1/auth/register', ({ body }) => {
    const target = requireText(body, 'target').trim();
    const displayName = requireText(body, 'displayName').trim();
    if (!isEmail(target) && !isPhone(target)) throw fail(400, 'INVALID_TARGET', 'Enter a valid e-mail or phone number');
    requirePassword(body.password);
    requireFree(state, target, null);
    requireCode(state, target, 'register', body.code);
    const user = state.addUser({
      displayName,
      email: isEmail(target) ? target : null,
      phone: isPhone(target) ? normalisePhone(target) : null,
      password: body.password,
      tier: 'FREE',
    });
    return sessionReply(state, user);
  });

  router.post('/api/v1/auth/login', ({ body }) => {
    const user = state.findUser(body.identifier);
    const passwordRight = checkPassword(body.password, user?.passwordHash ?? NOBODY_HASH);
    if (!user || !passwordRight) throw fail(401, 'INVALID_CREDENTIALS', 'Wrong account or password');
    if (user.disabled) throw fail(403, 'ACCOUNT_DISABLED', 'This account has been disabled');
    return sessionReply(state, user, body.remember !== false);
  });

  router.post('/api/v1/auth/reset-password', ({ body }) => {
    const target = requireText(body, 'target').trim();
    requirePassword(body.newPassword);
    const user = state.findUser(target);
    if (!user) throw fail(400, 'INVALID_CODE', 'The verification code is wrong or has expired');
    // A reset through one identifier needs a second factor when the account has one more.
    requireCode(state, target, 'reset_password', body.code, { consume: false });
    const factor = user.totpEnabled ? 'totp' : user.phone && normalisePhone(target) !== user.phone ? 'sms' : null;
    const second = String(body.secondFactorCode ?? '').trim();
    if (factor && !second) {
      throw fail(400, 'SECOND_FACTOR_REQUIRED', 'This account needs a second verification', {
        factor,
        ...(factor === 'sms' ? { maskedTarget: maskTarget(user.phone) } : {}),
      });
    }
    if (factor === 'totp' && !takeAuthenticatorCode(user, second)) throw fail(400, 'INVALID_SECOND_FACTOR', 'The authenticator code is wrong');
    if (factor === 'sms' && !state.takeCode(user.phone, 'reset_second_factor', second)) {
      throw fail(400, 'INVALID_SECOND_FACTOR', 'The phone code is wrong or has expired');
    }
    requireCode(state, target, 'reset_password', body.code);
    user.passwordHash = hashPassword(body.newPassword);
    state.closeSessionsOf(user.id);
    return { ok: true };
  });

  router.get('/api/v1/auth/me', ({ user }) => item(user), { auth: 'user' });

  router.post(
    '/api/v1/auth/change-password',
    ({ user, body }) => {
      requirePassword(body.newPassword);
      if (!checkPassword(body.oldPassword, user.passwordHash)) throw fail(400, 'WRONG_PASSWORD', 'The current password is wrong');
      if (user.phone) requireCode(state, user.phone, 'change_password', body.code);
      else if (user.totpEnabled) {
        if (!takeAuthenticatorCode(user, body.code)) throw fail(400, 'INVALID_CODE', 'The authenticator code is wrong');
      } else throw fail(403, 'SECOND_FACTOR_REQUIRED', 'Link a phone or set up an authenticator first');
      user.passwordHash = hashPassword(body.newPassword);
      return { ok: true };
    },
    { auth: 'user' },
  );

  router.post(
    '/api/v1/auth/bind-identifier',
    ({ user, body }) => {
      const target = requireText(body, 'target').trim();
      const kind = isEmail(target) ? 'email' : isPhone(target) ? 'phone' : null;
      if (!kind) throw fail(400, 'INVALID_TARGET', 'Enter a valid e-mail or phone number');
      if (user[kind]) throw fail(409, 'ALREADY_BOUND', `This account already has a ${kind === 'email' ? 'e-mail' : 'phone'}`);
      requireFree(state, target, user);
      requireCode(state, target, 'bind', body.code);
      user[kind] = kind === 'email' ? normaliseTarget(target) : normalisePhone(target);
      return item(user);
    },
    { auth: 'user' },
  );

  router.post(
    '/api/v1/auth/totp/init',
    ({ user, body }) => {
      if (user.totpEnabled) throw fail(409, 'TOTP_ALREADY_ENABLED', 'The authenticator is already on');
      requireCode(state, identifierOf(user), 'totp_bind', body.code);
      user.pendingTotpSecret = newTotpSecret();
      return { secret: user.pendingTotpSecret, otpauthUri: otpauthUri(user.pendingTotpSecret, identifierOf(user)) };
    },
    { auth: 'user' },
  );

  router.post(
    '/api/v1/auth/totp/confirm',
    ({ user, body }) => {
      const pending = user.pendingTotpSecret;
      if (!pending || !sameSecret(pending, String(body.secret ?? ''))) throw fail(400, 'TOTP_NOT_STARTED', 'Start the authenticator set-up again');
      if (!checkTotp(pending, body.code)) throw fail(400, 'INVALID_CODE', 'The authenticator code is wrong');
      const backupCodes = Array.from({ length: 8 }, () => randomBytes(5).toString('hex').toUpperCase());
      user.totpSecret = pending;
      user.totpEnabled = true;
      user.backupCodes = backupCodes.map(hashPassword);
      delete user.pendingTotpSecret;
      return { ...item(user), backupCodes };
    },
    { auth: 'user' },
  );

  router.post(
    '/api/v1/auth/totp/disable',
    ({ user, body }) => {
      if (!user.totpEnabled) throw fail(400, 'TOTP_NOT_ENABLED', 'The authenticator is not on');
      if (!takeAuthenticatorCode(user, body.code)) throw fail(400, 'INVALID_CODE', 'The authenticator or backup code is wrong');
      user.totpSecret = null;
      user.totpEnabled = false;
      user.backupCodes = [];
      return item(user);
    },
    { auth: 'user' },
  );

  for (const kind of ['email', 'phone']) {
    const upper = kind === 'email' ? 'Email' : 'Phone';
    router.post(
      `/api/v1/auth/change-${kind}`,
      ({ user, body }) => {
        const next = requireText(body, `new${upper}`).trim();
        if (!(kind === 'email' ? isEmail(next) : isPhone(next))) {
          throw fail(400, 'INVALID_TARGET', kind === 'email' ? 'Enter a valid e-mail' : 'Enter a valid phone number');
        }
        if (!user[kind]) throw fail(400, 'NOT_BOUND', `This account has no ${kind === 'email' ? 'e-mail' : 'phone'} to change`);
        requireFree(state, next, user);
        requireCode(state, user[kind], `change_${kind}_old`, body.oldCode);
        requireCode(state, next, `change_${kind}_new`, body.newCode);
        user[kind] = kind === 'email' ? normaliseTarget(next) : normalisePhone(next);
        return item(user);
      },
      { auth: 'user' },
    );
  }

  router.post(
    '/api/v1/auth/delete-account',
    ({ user, body }) => {
      if (!checkPassword(body.password, user.passwordHash)) throw fail(400, 'WRONG_PASSWORD', 'The password is wrong');
      state.closeSessionsOf(user.id);
      state.users.delete(user.id);
      return { ok: true };
    },
    { auth: 'user' },
  );
}
