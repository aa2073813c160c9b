import { describe, expect, it } from 'vitest';
import { compareVersions, installable, languageLabel, localizedText, normalizeCatalogPlugin, offeredLanguages } from './catalogModel';
import { effectiveLanguage } from './pluginLanguage';

const SHA = 'a'.repeat(64);

describe('normalizeCatalogPlugin', () => {
  it('fills the defaults of a bare record', () => {
    const p = normalizeCatalogPlugin({ slug: 'grain', name: 'Grain' });
    expect(p).toMatchObject({
      id: 'grain',
      latestVersion: '0.0.0',
      type: '3rd Party',
      supportedHosts: ['host-unknown'],
      supportedPlatforms: ['macos', 'windows'],
      contentBlocks: [],
      requiresAuth: false,
      latestPackageId: null,
      languages: [],
      source: 'system',
      status: 'not_installed',
    });
    expect(p.publisherName).not.toBe('');
  });

  it.each([
    ['DCTL', 'DCTL'],
    ['LUT', 'LUT'],
    ['OFX', 'OFX'],
    ['POWERGRADE', 'APP'],
    ['SCRIPT', 'APP'],
    ['dctl', '3rd Party'],
    [undefined, '3rd Party'],
  ])('maps type %s to %s', (type, expected) => {
    expect(normalizeCatalogPlugin({ slug: 'x', type }).type).toBe(expected);
  });

  it.each([
    [{ tags: ['Local', 'Deprecated'] }, 'deprecated'],
    [{ tags: ['LOCAL'] }, 'local'],
    [{ tags: ['unverified'], latestPackageId: 1, latestPackageSha256: SHA }, 'unverified'],
    [{ latestPackageId: 'p1', latestPackageSha256: SHA }, 'verified'],
    [{ latestPackageId: 'p1' }, 'official'],
    [{ tags: ['deprecated'], sourceLabel: 'official' }, 'official'],
    [{ sourceLabel: 'bogus', latestPackageId: 'p', latestPackageSha256: SHA }, 'verified'],
  ])('trust label of %j is %s', (fields, label) => {
    expect(normalizeCatalogPlugin({ slug: 'x', ...fields }).sourceLabel).toBe(label);
  });

  it.each([
    [{ tags: ['deprecated'] }, [['source-label', 'caution'], ['sha256-missing', 'caution']]],
    [{ latestPackageId: 'p', latestPackageSha256: SHA }, [['source-label', 'safe'], ['sha256', 'safe']]],
    [{ trustSignals: [] }, [['source-label', 'safe'], ['sha256-missing', 'caution']]],
    [{ trustSignals: [{ id: 'own', label: 'Own', description: 'd', level: 'danger' }] }, [['own', 'danger']]],
  ])('trust signals of %j', (fields, signals) => {
    expect(normalizeCatalogPlugin({ slug: 'x', ...fields }).trustSignals.map((s) => [s.id, s.level])).toEqual(signals);
  });

  it('reads the host and keeps language files unchanged', () => {
    const files = [{ id: 1, language: 'CN', fileName: 'a.dctl', fileType: 'dctl', sha256: SHA }];
    const p = normalizeCatalogPlugin({ slug: 'x', supportedHost: 'DAVINCI_RESOLVE', languageFiles: files });
    expect(p.supportedHosts).toEqual(['davinci-resolve']);
    expect(p.languageFiles).toBe(files);
  });
});

describe('texts and languages', () => {
  it.each([
    ['plain', 'EN', 'plain'],
    [undefined, 'EN', ''],
    [{ EN: 'Hello', CN: '你好' }, 'CN', '你好'],
    [{ EN: '', CN: '你好' }, 'EN', '你好'],
    [{ EN: '' }, 'EN', ''],
  ])('localizedText(%j, %s) = %s', (value, lang, expected) => {
    expect(localizedText(value as never, lang)).toBe(expected);
  });

  it('labels languages by the interface language', () => {
    expect(['CN', 'EN', 'ZHT', 'JA'].map((c) => languageLabel(c, 'zh'))).toEqual(['简体', 'ENG', '繁体', 'JA']);
    expect(['CN', 'EN', 'ZHT'].map((c) => languageLabel(c, 'en'))).toEqual(['Simplified', 'English', 'Traditional']);
  });

  it('offers the language files first, else the non-blank languages', () => {
    const file = (language: string) => ({ id: language, language, fileName: language, fileType: 'dctl', sha256: SHA });
    expect(offeredLanguages({ languages: [], languageFiles: [file('CN'), file('EN'), file('CN')] })).toEqual(['CN', 'EN']);
    expect(offeredLanguages({ languages: ['EN', ' ', 'ZHT'], languageFiles: [] })).toEqual(['EN', 'ZHT']);
    // A stored language the plugin does not offer gives way to its first one.
    expect(effectiveLanguage({ languages: ['EN', 'ZHT'], languageFiles: [] }, 'CN')).toBe('EN');
    expect(effectiveLanguage({ languages: [], languageFiles: [] }, 'CN')).toBe('CN');
  });

  it.each([
    ['10.0.0', '9.0.0', 1],
    ['1.2.0', '1.2', 0],
    ['1.10.1', '1.9.9', 1],
    ['2.0.0', '2.0.1', -1],
  ])('compareVersions(%s, %s) has the sign of %d', (a, b, sign) => {
    expect(Math.sign(compareVersions(a, b))).toBe(sign);
  });
});

describe('installable', () => {
  const base = { serverType: 'DCTL', latestPackageId: 'pkg-1', latestPackageSha256: 'ab'.repeat(32), languageFiles: [] };
  it.each<[string, Record<string, unknown>, boolean]>([
    ['a package with its digest', {}, true],
    ['no package', { latestPackageId: null, latestPackageSha256: null }, false],
    ['a package without its digest', { latestPackageSha256: null }, false],
    ['per-language files only', { latestPackageId: null, latestPackageSha256: null, languageFiles: [{}] }, true],
    ['a script, which the catalogue never installs', { serverType: 'SCRIPT' }, false],
  ])('%s', (_, change, expected) => {
    expect(installable({ ...base, ...change } as never)).toBe(expected);
  });
});
