// The account calls of the remote API. They send their own requests (no time
// limit, no sign-out on 401: a wrong password at sign-in is just an error)
// and read every reply through readAuthReply.
import { apiPaths, getApiBaseUrl, remoteFetch } from '../../shared/api';

/** A user record as the server sends it; other fields are carried along. */
export interface AuthUser {
  id: string;
  displayName: string;
  email?: string | null;
  phone?: string | null;
  isAdmin: boolean;
  tier: string;
  totpEnabled: boolean;
  [field: string]: unknown;
}

export type SecondFactor = 'sms' | 'totp';

export type VerifyPurpose =
  | 'register'
  | 'reset_password'
  | 'reset_second_factor'
  | 'change_password'
  | 'change_email_old'
  | 'change_email_new'
  | 'change_phone_old'
  | 'change_phone_new'
  | 'totp_bind'
  | 'bind';

export class AuthApiError extends Error {
  readonly code: string;
  readonly status: number;
  readonly factor?: SecondFactor;

  constructor(message: string, code: string, status: number, factor?: SecondFactor) {
    super(message);
    this.name = 'AuthApiError';
    this.code = code;
    this.status = status;
    this.factor = factor;
  }
}

export interface SessionReply {
  user: AuthUser;
  token: string;
  expiresIn: number;
}

/** A 2xx reply's JSON; otherwise an AuthApiError with the server's code, message and factor. */
export async function readAuthReply<T = unknown>(response: Response): Promise<T> {
  const text = await response.text().catch(() => '');
  if (response.ok) return (text === '' ? undefined : JSON.parse(text)) as T;
  let code = 'UNKNOWN_ERROR';
  let message = 'Request failed';
  let factor: SecondFactor | undefined;
  try {
    const body = JSON.parse(text) as { error?: Record<string, unknown>; message?: unknown } | null;
    const error = body?.error;
    if (typeof error?.code === 'string') code = error.code;
    if (typeof error?.message === 'string') message = error.message;
    else if (typeof body?.message === 'string') message = body.message;
    if (error?.factor === 'sms' || error?.factor === 'totp') factor = error.factor;
  } catch {
    // Not JSON: the defaults stand.
  }
  if (message === 'Request failed') message = `Request failed (${response.status})`;
  throw new AuthApiError(message, code, response.status, factor);
}

async function send<T>(method: 'GET' | 'POST', path: string, body?: unknown, token?: string): Promise<T> {
  const headers: Record<string, string> = { 'Content-Type': 'application/json' };
  if (token) headers.Authorization = `Bearer ${token}`;
  const response = await remoteFetch(getApiBaseUrl() + path, {
    method,
    headers,
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  return readAuthReply<T>(response);
}

interface ItemReply {
  item: AuthUser;
}

async function sessionCall(path: string, body: unknown): Promise<SessionReply> {
  const reply = await send<ItemReply & { token: string; expiresIn: number }>('POST', path, body);
  return { user: reply.item, token: reply.token, expiresIn: reply.expiresIn };
}

const p = apiPaths.auth;

export const authApi = {
  verifyRequest: (target: string, purpose: VerifyPurpose) =>
    send<{ maskedTarget?: string }>('POST', p.verifyRequest, { target, purpose }),
  register: (target: string, password: string, displayName: string, code: string) =>
    sessionCall(p.register, { target, password, displayName, code }),
  login: (identifier: string, password: string, remember = true) =>
    sessionCall(p.login, { identifier, password, remember }),
  changePassword: async (token: string, oldPassword: string, newPassword: string, code: string) => {
    await send('POST', p.changePassword, { oldPassword, newPassword, code }, token);
  },
  resetPassword: async (target: string, code: string, newPassword: string, secondFactorCode?: string) => {
    await send('POST', p.resetPassword, { target, code, newPassword, secondFactorCode }, undefined);
  },
  bindIdentifier: (token: string, target: string, code: string) =>
    send<ItemReply>('POST', p.bindIdentifier, { target, code }, token),
  me: async (token: string) => (await send<ItemReply>('GET', p.me, undefined, token)).item,
  totpInit: (token: string, code: string) =>
    send<{ secret: string; otpauthUri: string }>('POST', p.totpInit, { code }, token),
  totpConfirm: (token: string, secret: string, code: string) =>
    send<ItemReply & { backupCodes: string[] }>('POST', p.totpConfirm, { secret, code }, token),
  totpDisable: (token: string, code: string) => send<ItemReply>('POST', p.totpDisable, { code }, token),
  changeEmail: (token: string, oldCode: string, newEmail: string, newCode: string) =>
    send<ItemReply>('POST', p.changeEmail, { oldCode, newEmail, newCode }, token),
  changePhone: (token: string, oldCode: string, newPhone: string, newCode: string) =>
    send<ItemReply>('POST', p.changePhone, { oldCode, newPhone, newCode }, token),
  deleteAccount: async (token: string, password: string) => {
    await send('POST', p.deleteAccount, { password }, token);
  },
};
