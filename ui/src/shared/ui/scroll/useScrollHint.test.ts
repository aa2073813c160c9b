import { describe, expect, it } from 'vitest';
import { measureScroll } from './useScrollHint';

describe('scroll hint measure', () => {
  it.each([
    ['content that fits', { scrollHeight: 500, clientHeight: 500, scrollTop: 0 }, { canScroll: false, atBottom: true }],
    ['4 px of overflow counts as none', { scrollHeight: 504, clientHeight: 500, scrollTop: 0 }, { canScroll: false, atBottom: true }],
    ['more to scroll', { scrollHeight: 900, clientHeight: 500, scrollTop: 100 }, { canScroll: true, atBottom: false }],
    ['within 4 px of the end', { scrollHeight: 900, clientHeight: 500, scrollTop: 397 }, { canScroll: true, atBottom: true }],
    ['exactly 4 px left', { scrollHeight: 900, clientHeight: 500, scrollTop: 396 }, { canScroll: true, atBottom: false }],
  ])('%s', (_name, element, expected) => {
    expect(measureScroll(element)).toEqual(expected);
  });
});
