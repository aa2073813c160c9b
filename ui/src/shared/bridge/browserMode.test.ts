// Pages opened in a plain browser: no bridge object on the window.
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { isDesktopMode, readManifest } from './index';
import { loadSession, saveSession, clearSession } from './authTokenStorage';
import { pickFolder, selectPackageFile } from './filePickers';

describe('outside the desktop shell', () => {
  it('refuses every wrapper with the not-available error naming the command', async () => {
    await expect(readManifest()).rejects.toThrow(/not available.*read_manifest/);
    expect(isDesktopMode()).toBe(false);
    expect(isDesktopMode()).toBe(false);
  });

  it('answers the pickers without a dialog', async () => {
    expect(await pickFolder()).toBeNull();
    const prompt = vi.spyOn(window, 'prompt').mockReturnValueOnce('').mockReturnValueOnce('/p.kivopkg');
    expect(await selectPackageFile()).toBeNull();
    expect(await selectPackageFile()).toBe('/p.kivopkg');
    expect(prompt).toHaveBeenCalledWith('Enter path to .kivopkg or .zip package file:');
  });
});

describe('browser session storage', () => {
  beforeEach(() => {
    sessionStorage.clear();
    localStorage.clear();
  });

  it('keeps the session in session storage only, with a 30-day expiry', async () => {
    const before = Date.now();
    await saveSession('tok', 2_592_000, { cachedUser: { id: 7 } });
    const loaded = await loadSession();
    expect(loaded?.token).toBe('tok');
    expect(loaded?.cachedUser).toEqual({ id: 7 });
    expect(loaded!.expiresAt - before).toBeGreaterThanOrEqual(30 * 24 * 3600 * 1000);
    expect(loaded!.expiresAt - Date.now()).toBeLessThanOrEqual(30 * 24 * 3600 * 1000);
    expect(localStorage.length).toBe(0);
    await clearSession();
    expect(await loadSession()).toBeNull();
    expect(sessionStorage.length).toBe(0);
  });

  it.each([
    ['a token without an expiry', { kivo_auth_token: 't' }, null],
    ['unreadable offline fields', { kivo_auth_token: 't', kivo_auth_expires: '9', kivo_auth_offline_session: '{bad' }, { token: 't', expiresAt: 9 }],
    ['no offline fields', { kivo_auth_token: 't', kivo_auth_expires: '9' }, { token: 't', expiresAt: 9 }],
  ])('loads %s', async (_name, stored, expected) => {
    for (const [k, v] of Object.entries(stored)) sessionStorage.setItem(k, v);
    expect(await loadSession()).toEqual(expected);
  });
});
