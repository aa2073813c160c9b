import { describe, expect, test } from 'vitest';
import { bindKind, codeDigits, isEmail, isEmailOrPhone, isMainlandPhone, isStrongPassword, maskPhone, securityLevel } from './identifiers';

describe('identifier rules', () => {
  test.each([
    ['13812345678', true],
    ['+8613812345678', true],
    ['008613812345678', true],
    [' 13812345678 ', true],
    ['12812345678', false],
    ['1381234567', false],
    ['138123456789', false],
    ['+8513812345678', false],
    ['1381234567a', false],
  ])('phone %j → %s', (text, ok) => expect(isMainlandPhone(text)).toBe(ok));

  test.each([
    ['a@b.io', true],
    ['first.last@mail.example.com', true],
    ['a@b', false],
    ['a b@c.io', false],
    ['@b.io', false],
    ['a@@b.io', false],
  ])('e-mail %j → %s', (text, ok) => expect(isEmail(text)).toBe(ok));

  test('either of the two', () => {
    expect(isEmailOrPhone('a@b.io')).toBe(true);
    expect(isEmailOrPhone('13812345678')).toBe(true);
    expect(isEmailOrPhone('kivo')).toBe(false);
  });

  test.each([
    ['abcdefgh', false],
    ['abcdefg1', true],
    ['1234567a', true],
    ['abc1234', false],
    ['12345678', false],
    ['ÄÖÜßäöü1', false],
  ])('new password %j → %s', (text, ok) => expect(isStrongPassword(text)).toBe(ok));

  test('code fields keep at most six digits', () => {
    expect(codeDigits('12a 34-5678')).toBe('123456');
    expect(codeDigits('abc')).toBe('');
  });

  test('an eleven-digit phone shows its middle four as asterisks; others stay', () => {
    expect(maskPhone('13812345678')).toBe('138****5678');
    expect(maskPhone('1381234567')).toBe('1381234567');
    expect(maskPhone('+8613812345678')).toBe('+8613812345678');
  });

  test('security level and what may be bound next', () => {
    const base = { email: 'a@b.io', phone: null, totpEnabled: false };
    expect(securityLevel({ ...base, phone: '13812345678', totpEnabled: true })).toBe('phone');
    expect(securityLevel({ ...base, totpEnabled: true })).toBe('totp');
    expect(securityLevel(base)).toBe('none');
    expect(securityLevel(null)).toBe('none');
    expect(bindKind(base)).toBe('phone');
    expect(bindKind({ ...base, email: null, phone: '13812345678' })).toBe('email');
  });
});
