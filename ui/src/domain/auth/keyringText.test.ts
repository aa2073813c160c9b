// The session store's failures as the sign-in dialog says them.
import { afterEach, describe, expect, test } from 'vitest';
import { setLang } from '../../shared/i18n';
import { keyringText } from './keyringText';

const SAVE = 'Saving auth token to Windows Credential Manager failed: ';
afterEach(() => setLang('en'));

describe('keyringText', () => {
  test.each([
    ['en', `${SAVE}The keyring did not answer within 10 seconds; unlock it and try again (0x800705B4)`, /^The system keyring did not answer within 10 seconds.*Unlock the keyring/],
    ['zh', `${SAVE}The keyring did not answer within 0.3 seconds; unlock it and try again (0x800705B4)`, /^系统密钥环在 0\.3 秒内没有响应.*请先解锁密钥环/],
    ['en', `${SAVE}The keyring is locked: Cannot create an item in a locked collection (0x80070005)`, /^The system keyring is locked.*Unlock the keyring/],
    ['zh', `${SAVE}The keyring is locked (0x80070005)`, /^系统密钥环已锁定/],
  ] as const)('%s: %s', (lang, failure, said) => {
    setLang(lang);
    expect(keyringText(failure)).toMatch(said);
  });

  test('any other failure keeps the store\'s own words', () => {
    const other = `${SAVE}The Secret Service is not available: no bus (0x80070426)`;
    setLang('zh');
    expect(keyringText(other)).toBe(other);
  });
});
