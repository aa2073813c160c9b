// Where the login session lives: the native session store in the desktop
// shell; in a plain browser (development only) the tab's session storage,
// so a token never lands in long-lived local storage.
import { clearAuthToken, loadAuthToken, saveAuthToken } from './commands';
import type { AuthTokenPayload } from './commandTypes';
import { isDesktopMode } from './nativeBridge';
import { STORAGE_KEYS } from '../storage/storageKeys';

const TOKEN_KEY = STORAGE_KEYS.authToken;
const EXPIRES_KEY = STORAGE_KEYS.authExpires;
const OFFLINE_KEY = STORAGE_KEYS.authOfflineSession;

function browserStore(): Storage | undefined {
  try {
    return window.sessionStorage;
  } catch {
    return undefined;
  }
}

export async function saveSession(
  token: string,
  lifetimeSeconds: number,
  extra?: Record<string, unknown>,
): Promise<void> {
  const record: AuthTokenPayload = { token, expiresAt: Date.now() + lifetimeSeconds * 1000, ...extra };
  if (isDesktopMode()) {
    await saveAuthToken(record);
    return;
  }
  const store = browserStore();
  store?.setItem(TOKEN_KEY, token);
  store?.setItem(EXPIRES_KEY, String(record.expiresAt));
  if (extra) store?.setItem(OFFLINE_KEY, JSON.stringify(extra));
}

export async function loadSession(): Promise<AuthTokenPayload | null> {
  if (isDesktopMode()) return loadAuthToken();
  const store = browserStore();
  const token = store?.getItem(TOKEN_KEY);
  const expires = store?.getItem(EXPIRES_KEY);
  if (token == null || expires == null) return null;
  let extra: Record<string, unknown> = {};
  try {
    const parsed: unknown = JSON.parse(store?.getItem(OFFLINE_KEY) ?? 'null');
    if (parsed && typeof parsed === 'object' && !Array.isArray(parsed)) extra = parsed as Record<string, unknown>;
  } catch {
    // Unreadable offline fields: the session loads without them.
  }
  return { token, expiresAt: Number(expires), ...extra };
}

export async function clearSession(): Promise<void> {
  if (isDesktopMode()) {
    await clearAuthToken();
    return;
  }
  const store = browserStore();
  for (const key of [TOKEN_KEY, EXPIRES_KEY, OFFLINE_KEY]) store?.removeItem(key);
}

export const authTokenStorage = { saveSession, loadSession, clearSession };
