import { afterEach, describe, expect, it, vi } from 'vitest';
import { localStore, sessionStore } from './localStore';
import { STORAGE_KEYS, STORAGE_PREFIXES } from './storageKeys';

const isNumbers = (value: unknown): value is number[] => Array.isArray(value) && value.every((n) => typeof n === 'number');

afterEach(() => {
  vi.restoreAllMocks();
  window.localStorage.clear();
  window.sessionStorage.clear();
});

describe('localStore', () => {
  it('round-trips text and JSON, and keeps local and session apart', () => {
    expect(localStore.write('a', 'x')).toBe(true);
    expect(localStore.writeJson('n', [1, 2])).toBe(true);
    expect(localStore.read('a')).toBe('x');
    expect(localStore.readJson('n', isNumbers)).toEqual([1, 2]);
    expect(sessionStore.read('a')).toBeNull();
    expect(localStore.keys().sort()).toEqual(['a', 'n']);
    localStore.remove('a');
    expect(localStore.read('a')).toBeNull();
  });

  it.each([
    ['missing', null],
    ['not JSON', '{"a":'],
    ['JSON of the wrong shape', '{"a":1}'],
    ['a list with a wrong item', '[1,"2"]'],
  ])('reads %s as null', (_name, stored) => {
    if (stored !== null) window.localStorage.setItem('n', stored);
    expect(localStore.readJson('n', isNumbers)).toBeNull();
  });

  it('never throws when storage is refused or full', () => {
    window.localStorage.setItem('kept', '1');
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    vi.spyOn(Storage.prototype, 'removeItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    vi.spyOn(Storage.prototype, 'key').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    expect(localStore.read('a')).toBeNull();
    expect(localStore.readJson('a', isNumbers)).toBeNull();
    expect(localStore.write('a', 'x')).toBe(false);
    expect(localStore.writeJson('a', [1])).toBe(false);
    expect(() => localStore.remove('a')).not.toThrow();
    expect(localStore.keys()).toEqual([]);
  });

  it('refuses values JSON cannot hold', () => {
    const cycle: Record<string, unknown> = {};
    cycle.self = cycle;
    expect(localStore.writeJson('c', cycle)).toBe(false);
    expect(localStore.writeJson('u', undefined)).toBe(false);
    expect(localStore.read('c')).toBeNull();
  });
});

describe('storage key table', () => {
  it('gives every stored name once, and no name starts with a family prefix', () => {
    const names = Object.values(STORAGE_KEYS);
    const prefixes = Object.values(STORAGE_PREFIXES);
    expect(new Set(names).size).toBe(names.length);
    for (const prefix of prefixes) {
      expect(names.filter((name) => name.startsWith(prefix)), prefix).toEqual([]);
      expect(prefixes.filter((other) => other !== prefix && other.startsWith(prefix)), prefix).toEqual([]);
    }
  });
});
