import { describe, expect, test } from 'vitest';
import { buildSupportReport, hasConfiguredRoot, supportId, type ReportManifest } from './supportReport';

type Record = ReportManifest['installations'][number];
const record = (over: Partial<Record> = {}): Record => ({
  pluginName: 'Film Look',
  pluginType: 'DCTL',
  version: '1.2.0',
  status: 'installed',
  installFolder: '/r/LUT/DCTL/kivotek_Film Look',
  ...over,
});

function manifest(records: Record[], activities: number, roots: Partial<globalThis.Record<string, string | null>> = {}, language?: string): ReportManifest {
  const all = { dctl: null, lut: null, powergrade: null, scripts: null, ...roots };
  return {
    ...(language === undefined ? {} : { settings: { language } }),
    hostApps: { davinciResolve: { installRoots: Object.fromEntries(Object.entries(all).map(([k, path]) => [k, { path }])) } },
    installations: records,
    activity: Array.from({ length: activities }, (_, i) => ({ id: `a${i}` })),
  };
}

describe('supportId', () => {
  test.each([
    [0, 0, 'KIVO-0-0-LOCAL'],
    [26, 300, 'KIVO-1A-12C-LOCAL'],
    [255, 10, 'KIVO-FF-A-LOCAL'],
    [1, 4096, 'KIVO-1-1000-LOCAL'],
  ])('%i records and %i activity entries give %s', (records, activities, id) => {
    expect(supportId(manifest(Array.from({ length: records }, () => record()), activities))).toBe(id);
  });
});

describe('buildSupportReport', () => {
  const now = new Date('2026-03-01T10:20:30.456Z');

  test('lists installed plugins only and every root in the manifest order', () => {
    const m = manifest(
      [record(), record({ pluginName: 'Old', status: 'removed' }), record({ pluginName: 'Teal', pluginType: 'LUT', version: '2.0.0', installFolder: '/r/LUT/kivotek_Teal' })],
      26,
      { dctl: '/r/LUT', lut: '/r/LUT', powergrade: '/r/PowerGrades' },
      'zh',
    );
    expect(buildSupportReport(m, now)).toBe(
      [
        '=== KIVO Manager Diagnostic Report ===',
        'Generated: 2026-03-01T10:20:30.456Z',
        'Support ID: KIVO-3-1A-LOCAL',
        '',
        '--- Install Manifest ---',
        'Installations: 3',
        'Activities: 26',
        'Language: zh',
        '',
        '--- Installed Plugins ---',
        '  - Film Look v1.2.0 (DCTL) @ /r/LUT/DCTL/kivotek_Film Look',
        '  - Teal v2.0.0 (LUT) @ /r/LUT/kivotek_Teal',
        '',
        '--- Install Roots ---',
        '  DCTL: /r/LUT',
        '  LUT: /r/LUT',
        '  POWERGRADE: /r/PowerGrades',
        '  SCRIPTS: Not configured',
        '',
        '=== End Report ===',
      ].join('\n'),
    );
  });

  test('no installed plugin gives "  (none)"; a missing language reads "en"; no final line feed', () => {
    const text = buildSupportReport(manifest([record({ status: 'disabled' })], 0), now);
    const lines = text.split('\n');
    expect(lines[lines.indexOf('--- Installed Plugins ---') + 1]).toBe('  (none)');
    expect(lines).toContain('Language: en');
    expect(text.endsWith('=== End Report ===')).toBe(true);
  });
});

test('hasConfiguredRoot: any root with a path', () => {
  expect(hasConfiguredRoot(manifest([], 0))).toBe(false);
  expect(hasConfiguredRoot(manifest([], 0, { scripts: '/s' }))).toBe(true);
});
