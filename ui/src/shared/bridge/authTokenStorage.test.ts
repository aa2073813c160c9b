import { afterEach, describe, expect, it } from 'vitest';
import { installFakeBridge } from './fakeBridge';
import { clearSession, loadSession, saveSession } from './authTokenStorage';

describe('session storage in the desktop shell', () => {
  const fake = installFakeBridge();
  afterEach(() => {
    fake.sent.length = 0;
  });

  it('hands the whole record to the native store and reads it back', async () => {
    await saveSession('tok', 60, { cachedUser: { name: 'A' } });
    const [sent] = fake.sent;
    expect(sent.cmd).toBe('save_auth_token');
    const token = sent.args.token as Record<string, unknown>;
    expect(Object.keys(token)).toEqual(['token', 'expiresAt', 'cachedUser']);
    expect(localStorage.length + sessionStorage.length).toBe(0);

    fake.respond = () => ({ token: 'tok', expiresAt: 1 });
    expect(await loadSession()).toEqual({ token: 'tok', expiresAt: 1 });
    await clearSession();
    expect(fake.sent.map((m) => m.cmd)).toEqual(['save_auth_token', 'load_auth_token', 'clear_auth_token']);
  });
});
