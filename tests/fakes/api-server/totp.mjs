// Authenticator codes (RFC 6238, SHA-1, 6 digits, 30 s), through the otpauth package.
import { Secret, TOTP } from 'otpauth';

const ISSUER = 'kivotek';

export function newTotpSecret() {
  return new Secret({ size: 20 }).base32;
}

function totpFor(secret, label = 'account') {
  return new TOTP({ issuer: ISSUER, label, algorithm: 'SHA1', digits: 6, period: 30, secret: Secret.fromBase32(secret) });
}

export function otpauthUri(secret, label) {
  return totpFor(secret, label).toString();
}

/** True when the code is valid now or one step either side. */
export function checkTotp(secret, code) {
  if (!secret || !/^\d{6}$/.test(String(code ?? '').trim())) return false;
  return totpFor(secret).validate({ token: String(code).trim(), window: 1 }) !== null;
}

/** The current code for a secret: what an authenticator app shows (tests type it in). */
export function totpCode(secret, timestamp = Date.now()) {
  return totpFor(secret).generate({ timestamp });
}
