import { describe, expect, it } from 'vitest';
import { effectivePostStatus, formatPostDate, kickerLabel, normalizeVideoAspect, typeFromKicker } from './hubConstants';

describe('Hub vocabulary', () => {
  it.each([
    ['Tutorial', 'tutorial'],
    ['Release notes', 'release'],
    ['News', 'news'],
    ['Reference', 'guide'],
    ['GUIDE', 'guide'],
    ['Look dev', 'article'],
  ])('kicker %s is a %s', (kicker, type) => expect(typeFromKicker(kicker)).toBe(type));

  it('translates known kickers for Chinese only', () => {
    expect(kickerLabel('Weekly', 'zh')).toBe('每周精选');
    expect(kickerLabel('Weekly', 'en')).toBe('Weekly');
    expect(kickerLabel('constructor', 'zh')).toBe('constructor');
  });

  it.each([
    ['2026-03-05', 'Mar 5, 2026'],
    ['2026-12-31T23:00:00', 'Dec 31, 2026'],
    ['someday', 'someday'],
    ['2026-13-45', '2026-13-45'],
  ])('formats %s as %s', (value, text) => expect(formatPostDate(value)).toBe(text));

  it('reads a future published post as scheduled and keeps drafts', () => {
    const now = new Date(2026, 11, 17).getTime();
    expect(effectivePostStatus({ status: 'published', publishDate: '2026-12-18' }, now)).toBe('scheduled');
    expect(effectivePostStatus({ status: 'scheduled', publishDate: '2026-12-01' }, now)).toBe('published');
    expect(effectivePostStatus({ status: 'published', publishDate: 'garbage' }, now)).toBe('published');
    expect(effectivePostStatus({ status: 'draft', publishDate: '2020-01-01' }, now)).toBe('draft');
  });

  it.each<[unknown, object]>([
    ['9:16', { preset: '9:16', zoom: 1, x: 50, y: 50 }],
    ['2.35:1', { preset: '16:9', zoom: 1, x: 50, y: 50 }],
    [{ preset: 'custom', zoom: 2, x: 10, y: 101, customRatio: 1.5 }, { preset: 'custom', zoom: 2, x: 10, y: 50, customRatio: 1.5 }],
    [{ zoom: -1, customRatio: 0 }, { preset: '16:9', zoom: 1, x: 50, y: 50 }],
    [null, { preset: '16:9', zoom: 1, x: 50, y: 50 }],
  ])('normalises the framing %j', (value, aspect) => expect(normalizeVideoAspect(value)).toEqual(aspect));
});
