// The CSV texts, the labels and the chart arithmetic of the admin console.
import { describe, expect, test } from 'vitest';
import { getApiBaseUrl } from '@/shared/api';
import { setLang } from '@/shared/i18n';
import { uploadedImageName } from '../api/adminApi';
import { changesText } from '../users/AuditLogPanel';
import { userLines } from '../users/UsersPanel';
import { stepRate, stepWidth, topPluginNames, trendColumns } from '../overview/overviewModel';
import { afterUpload } from '../plugins/LanguageFiles';
import { cleanLanguageCode, readLoc, writeLoc } from '../plugins/pluginForm';
import { auditCsv, funnelCsv, utcDate } from './csv';
import { actionLabel, targetTypeLabel, utcTime } from './labels';

describe('CSV texts', () => {
  test.each([
    [
      'an entry with neither before nor after writes {} for both',
      [{ id: '1', createdAt: '2026-01-02T03:04:05Z', actorEmail: 'a@x', action: 'admin.user.patch', targetType: 'user', targetId: 'u1', ip: '1.2.3.4' }],
      '"time","actor","action","targetType","targetId","ip","before","after"\n"2026-01-02T03:04:05Z","a@x","admin.user.patch","user","u1","1.2.3.4","{}","{}"',
    ],
    [
      'quotes are doubled; the actor falls back to the id, then empty',
      [
        { id: '2', createdAt: 't', actorId: 'u9', action: 'say "hi"', after: { a: 1 } },
        { id: '3', createdAt: 't', action: 'x', before: null },
      ],
      '"time","actor","action","targetType","targetId","ip","before","after"\n"t","u9","say ""hi""","","","","{}","{""a"":1}"\n"t","","x","","","","{}","{}"',
    ],
  ])('audit: %s', (_name, entries, csv) => {
    expect(auditCsv(entries)).toBe(csv);
  });

  test('funnel: one line per step with the retention values, missing as empty', () => {
    const csv = funnelCsv({
      range: '7d',
      funnel: [{ step: 'registered', count: 200 }, { step: 'a"b', count: 150 }],
      retention: { installed: 10, retained7: 5, retained30: 2, rate7: 50, rate30: 20 },
    });
    expect(csv).toBe(
      '"range","step","count","retained7","retained30","rate7","rate30"\n"7d","registered","200","5","2","50","20"\n"7d","a""b","150","5","2","50","20"',
    );
  });

  test('the file date is the UTC calendar date', () => {
    expect(utcDate(new Date('2026-03-04T23:59:59-05:00'))).toBe('2026-03-05');
  });
});

describe('labels and cells', () => {
  test.each([
    ['en', 'admin.plugin.create', 'Plugin created', 'marketing', 'Placement'],
    ['zh', 'admin.plugin.create', '创建插件', 'marketing', '营销位'],
    ['zh', 'custom.thing', 'custom.thing', 'widget', 'widget'],
    ['en', 'constructor', 'constructor', 'toString', 'toString'],
  ] as const)('%s: %s and %s', (lang, action, actionText, type, typeText) => {
    setLang(lang);
    expect(actionLabel(action)).toBe(actionText);
    expect(targetTypeLabel(type)).toBe(typeText);
  });

  test.each([
    [{}, '—'],
    [{ after: { a: 1 } }, '→ {"a":1}'],
    [{ before: { a: 1 } }, '{"a":1} → —'],
    [{ before: 1, after: 2 }, '1 → 2'],
  ])('changes of %j read %s', (entry, text) => {
    expect(changesText(entry)).toBe(text);
  });

  test.each([
    [{ id: '1', isAdmin: false, phone: '+86 1', email: null, displayName: null }, ['+86 1', null]],
    [{ id: '1', isAdmin: false, phone: '+86 1', email: 'a@x', displayName: 'Ann' }, ['a@x', 'Ann · +86 1']],
    [{ id: '1', isAdmin: false, email: 'a@x' }, ['a@x', '—']],
    [{ id: '1', isAdmin: false }, ['—', null]],
  ])('user row %j', (user, lines) => {
    expect(userLines(user)).toEqual(lines);
  });

  test('times are UTC minutes', () => {
    expect(utcTime('2026-05-06T07:08:09.000Z')).toBe('2026-05-06 07:08');
  });
});

describe('overview and funnel arithmetic', () => {
  test('a date with downloads only still draws, with a zero new-users bar; all zero uses the scale 1', () => {
    expect(trendColumns([{ date: '2026-01-02', count: 4 }], [{ date: '2026-01-01', count: 2 }])).toEqual([
      { date: '2026-01-01', downloads: 0, newUsers: 2, downloadsHeight: 0, newUsersHeight: 50 },
      { date: '2026-01-02', downloads: 4, newUsers: 0, downloadsHeight: 100, newUsersHeight: 0 },
    ]);
    expect(trendColumns([{ date: 'd', count: 0 }], [])[0].downloadsHeight).toBe(0);
  });

  test('a funnel of 200, 150, 0, 0', () => {
    const counts = [200, 150, 0, 0];
    expect(counts.map((_, i) => stepRate(counts, i))).toEqual(['100%', '75% ↓', '0% ↓', '0% ↓']);
    expect(counts.map((c) => stepWidth(c, 200))).toEqual([100, 75, 2, 2]);
    expect(stepRate([3, 2], 1)).toBe('66.7% ↓');
  });

  test('the most downloaded plugins show by name, found by id or slug; an unknown id shows in full', () => {
    const plugins = [
      { id: '7f3c1a9e-22b4-4e0f-9d55-0c6a8e1b2d43', slug: 'film-look', name: 'Film Look' },
      { id: 'grain-kit', slug: 'grain-kit', name: 'Grain Kit' },
    ];
    const top = [
      { pluginId: '7f3c1a9e-22b4-4e0f-9d55-0c6a8e1b2d43', count: 3 },
      { pluginId: 'grain-kit', count: 2 },
      { pluginId: 'a-plugin-since-removed', count: 1 },
    ];
    expect(topPluginNames(top, plugins).map((p) => p.name)).toEqual(['Film Look', 'Grain Kit', 'a-plugin-since-removed']);
  });
});

describe('plugin form', () => {
  test('a plain-text name becomes a map with CN when another language is written', () => {
    expect(writeLoc('T', 'EN', 'U')).toEqual({ CN: 'T', EN: 'U' });
    expect(writeLoc('', 'EN', 'U')).toEqual({ EN: 'U' });
    expect(readLoc('T', 'EN')).toBe('T');
    expect(readLoc({ CN: 'T' }, 'EN')).toBe('');
  });

  test.each([
    ['jp-1', 'JP1'],
    ['de', 'DE'],
    ['ab cd e', 'ABCD'],
  ])('custom language code %s becomes %s', (typed, code) => {
    expect(cleanLanguageCode(typed)).toBe(code);
  });

  test('an upload drops the retired records, or every record of its language and type when none are named', () => {
    const rec = (id: string, language = 'CN', fileType = 'dctle') => ({ id, language, fileType, version: '1', fileName: id, createdAt: id });
    const list = [rec('a'), rec('b'), rec('c', 'EN')];
    expect(afterUpload(list, rec('n'), ['a']).map((r) => r.id)).toEqual(['b', 'c', 'n']);
    expect(afterUpload(list, rec('n'), []).map((r) => r.id)).toEqual(['c', 'n']);
  });
});

describe('uploaded image deletion', () => {
  test.each([
    ['https://api.example.com/api/v1/uploads/images/ab_c-1.png', 'ab_c-1.png'],
    ['https://other.host/api/v1/uploads/images/x.webp', null],
    ['https://api.example.com/api/v1/uploads/images/x.svg', null],
    ['https://api.example.com/api/v1/uploads/images/../x.png', null],
    ['https://api.example.com/elsewhere/x.png', null],
    ['not an address', null],
  ])('%s → %s', (address, name) => {
    const own = new URL(getApiBaseUrl()).origin;
    expect(uploadedImageName(address.replace('https://api.example.com', own))).toBe(name);
  });
});
