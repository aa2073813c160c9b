// The rules the account forms apply before asking the server: what counts as
// a phone number or an e-mail address, what a new password needs, and how
// the panel shows a phone number.
import type { AuthUser } from '@/domain/auth';

const MAINLAND_PHONE = /^(?:\+86|0086)?1[3-9]\d{9}$/;
const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

/** A mainland China mobile number, optionally behind +86 or 0086. */
export function isMainlandPhone(text: string): boolean {
  return MAINLAND_PHONE.test(text.trim());
}

export function isEmail(text: string): boolean {
  return EMAIL.test(text.trim());
}

export function isEmailOrPhone(text: string): boolean {
  return isEmail(text) || isMainlandPhone(text);
}

/** A new password: at least 8 characters with a letter and a digit. */
export function isStrongPassword(password: string): boolean {
  return password.length >= 8 && /[A-Za-z]/.test(password) && /\d/.test(password);
}

/** Digits only, at most six: what a code field keeps of what was typed. */
export function codeDigits(text: string): string {
  return text.replace(/\D/g, '').slice(0, 6);
}

/** An eleven-digit phone with its middle four digits hidden; other numbers unchanged. */
export function maskPhone(phone: string): string {
  return /^\d{11}$/.test(phone) ? `${phone.slice(0, 3)}****${phone.slice(7)}` : phone;
}

export type SecurityLevel = 'phone' | 'totp' | 'none';

type UserFactors = Pick<AuthUser, 'email' | 'phone' | 'totpEnabled'>;

/** How the account is protected: a phone, else an authenticator, else nothing. */
export function securityLevel(user: UserFactors | null): SecurityLevel {
  if (user?.phone) return 'phone';
  if (user?.totpEnabled) return 'totp';
  return 'none';
}

/** What a signed-in user may bind next: a phone once there is an e-mail. */
export function bindKind(user: UserFactors | null): 'phone' | 'email' {
  return user?.email ? 'phone' : 'email';
}
