import { describe, expect, it } from 'vitest';
import { filterContent, fileTypeLabel, formatDate, listedRecords, formatSize, groupFiles, inFolder, nodeContent, pageButtons, pageOf, parseNode, passesFilters, recordsInFolder, sortRecords } from './managerView';
import { discovered, managed } from './testRecords';
import { moveColumn, parseColumnLayout } from './columnLayout';

const L = '/r/LUT';
const records = [
  discovered(`${L}/a.cube`, L),
  discovered(`${L}/Film/b.cube`, L),
  discovered(`${L}2/c.cube`, `${L}2`),
  discovered('/r/PG/x.drx', '/r/PG'),
  discovered(`${L}/gone.cube`, L, { status: 'removed' }),
  managed('alpha', { installedAt: '2025-01-01T00:00:00Z' }),
  managed('beta', { installedAt: '2025-06-01T00:00:00Z' }),
];
const names = (list: readonly { pluginName: string }[]) => list.map((r) => r.pluginName);

describe('nodeContent', () => {
  it.each([
    ['all', [], ['a.cube', 'b.cube', 'c.cube', 'x.drx']],
    ['kivo', ['alpha', 'beta'], []],
    ['recent', [], ['beta', 'alpha']],
    ['type:powergrade', [], ['x.drx']],
    [`dir:lut:${L}`, [], ['a.cube', 'b.cube']],
    [`dir:lut:${L}/Film`, [], ['b.cube']],
    [null, [], []],
    ['bogus', [], []],
  ])('node %s', (node, plugins, files) => {
    const content = nodeContent(records, node, '', []);
    expect(names(content.plugins)).toEqual(plugins);
    expect(names(content.files)).toEqual(files);
  });

  it('search beats the node, never lists removed records, splits cards and files', () => {
    const content = nodeContent(records, 'kivo', 'A', []);
    expect(names(content.plugins)).toEqual(['alpha', 'beta']);
    expect(names(content.files)).toEqual(['a.cube']);
    expect(nodeContent(records, 'all', 'gone', []).empty).toBe(true);
  });

  it('favourites list starred managed and discovered records', () => {
    const content = nodeContent(records, 'favorites', '', ['beta', `discovered:/r/PG/x.drx`]);
    expect(names(content.plugins)).toEqual(['beta']);
    expect(names(content.files)).toEqual(['x.drx']);
  });

  it('dir paths may hold colons and compare whole components with either separator', () => {
    expect(parseNode('dir:lut:C:\\Res\\LUT')).toEqual({ kind: 'dir', type: 'lut', path: 'C:\\Res\\LUT' });
    expect(inFolder('C:\\Res\\LUT\\Film', 'C:/Res/LUT')).toBe(true);
    expect(inFolder('/r/LUT2', '/r/LUT')).toBe(false);
  });
});

describe('listedRecords', () => {
  // A language-file plugin installs straight into the roots; the scan then finds its files too.
  const plugin = managed('grain', { installedFiles: [`${L}/DCTL/grain_en.dctl`, '\\r\\PG\\grain.drx'] });
  const scanned = [discovered(`${L}/DCTL/grain_en.dctl`, L), discovered('/r/PG/grain.drx', '/r/PG'), discovered(`${L}/DCTL/other.dctl`, L)];

  it.each([
    ['installed', ['grain', 'other.dctl']],
    ['disabled', ['grain', 'other.dctl']],
    ['removed', ['grain', 'other.dctl']],
  ] as const)('a plugin %s owns its files: they are not listed as discovered files', (status, listed) => {
    expect(names(listedRecords([{ ...plugin, status }, ...scanned]))).toEqual(listed);
  });

  it('keeps the list as it is when nothing is owned twice', () => {
    expect(listedRecords(records)).toBe(records);
  });

  // Trashing the DCTL folder of the tree: the plugin's language file is its
  // record's, so it stays with the record "installed"; the other file goes.
  it.each([
    ['the folder holding the language file', `${L}/DCTL`, ['other.dctl']],
    ['a folder the plugin lies inside: it goes whole, by its record', L, ['grain', 'other.dctl']],
  ] as const)('trashing %s moves only what the tree lists there', (_name, folder, moved) => {
    const folderOwn = managed('own', { installFolder: `${L}/DCTL`, installedFiles: [`${L}/DCTL/own.dctl`] });
    const withFolder = { ...plugin, installFolder: `${L}/DCTL` };
    expect(names(recordsInFolder([withFolder, folderOwn, ...scanned], folder)).filter((n) => n !== 'own')).toEqual(moved);
  });
});

describe('filters and sort', () => {
  it.each([
    ['all', 'all', true],
    ['powergrade', 'all', false],
    ['lut', 'enabled', true],
    ['lut', 'disabled', false],
    ['lut', 'error', false],
  ] as const)('type %s status %s', (type, status, pass) => {
    expect(passesFilters(records[0], type, status)).toBe(pass);
  });

  it.each([
    ['kivo', 'powergrade', 'error', ['alpha', 'beta'], []],
    ['favorites', 'lut', 'all', ['alpha'], ['a.cube']],
    ['all', 'powergrade', 'all', [], ['x.drx']],
  ] as const)('on node %s the type %s and status %s filters pick files, never plugin cards', (node, type, status, plugins, files) => {
    const shown = filterContent(nodeContent(records, node, '', ['alpha', records[0].pluginId, records[3].pluginId]), type, status);
    expect([names(shown.plugins), names(shown.files)]).toEqual([plugins, files]);
  });

  it('status filters read lastError and failed', () => {
    const broken = discovered('/x.cube', '/', { lastError: 'boom' });
    expect(passesFilters(broken, 'all', 'enabled')).toBe(false);
    expect(passesFilters(broken, 'all', 'error')).toBe(true);
    expect(passesFilters(discovered('/y.cube', '/', { status: 'failed' }), 'all', 'error')).toBe(true);
    expect(passesFilters(discovered('/z.cube', '/', { status: 'disabled' }), 'all', 'disabled')).toBe(true);
  });

  it('sorts by size largest first with missing as 0, by date newest first', () => {
    const a = discovered('/a.cube', '/', { fileSize: 10 });
    const b = discovered('/b.cube', '/');
    const c = discovered('/c.cube', '/', { fileSize: 99, installedAt: '2024-01-01T00:00:00Z' });
    expect(names(sortRecords([b, a, c], 'size'))).toEqual(['c.cube', 'a.cube', 'b.cube']);
    expect(names(sortRecords([c, a], 'date'))).toEqual(['a.cube', 'c.cube']);
  });
});

describe('grouping and paging', () => {
  const many = Array.from({ length: 401 }, (_, i) =>
    discovered(i < 150 ? `${L}/f${i}.cube` : `${L}/sub/f${i}.cube`, L),
  );

  it('401 files give three pages; later pages mark a group begun earlier as continued', () => {
    const groups = groupFiles(many, true, null);
    expect(groups.map((g) => g.items.length)).toEqual([150, 251]);
    const p1 = pageOf(groups, 1);
    expect(p1.pageCount).toBe(3);
    expect(p1.entries.filter((e) => e.kind === 'heading')).toEqual([
      { kind: 'heading', group: 'direct', count: 150, continued: false },
      { kind: 'heading', group: 'nested', count: 251, continued: false },
    ]);
    const p3 = pageOf(groups, 3);
    expect(p3.entries[0]).toEqual({ kind: 'heading', group: 'nested', count: 251, continued: true });
    expect(p3.entries.length).toBe(2);
    expect(pageOf(groups, 99).page).toBe(3);
  });

  it('thousands of plugin cards are paged too, before the files and with no heading', () => {
    const plugins = Array.from({ length: 350 }, (_, i) => managed(`p${i}`));
    const groups = [{ id: 'plugins' as const, items: plugins }, ...groupFiles(many.slice(0, 100), true, null)];
    const p1 = pageOf(groups, 1);
    expect(p1.pageCount).toBe(3);
    expect(p1.entries.length).toBe(200);
    expect(p1.entries.every((e) => e.kind === 'plugin')).toBe(true);
    const p2 = pageOf(groups, 2);
    expect(p2.entries.filter((e) => e.kind === 'plugin').length).toBe(150);
    expect(p2.entries[150]).toEqual({ kind: 'heading', group: 'direct', count: 100, continued: false });
  });

  it('an empty direct group shows its heading and line on page 1 only', () => {
    const nested = groupFiles([discovered(`${L}/s/a.cube`, L)], true, null);
    expect(pageOf(nested, 1).entries.slice(0, 2)).toEqual([
      { kind: 'heading', group: 'direct', count: 0, continued: false },
      { kind: 'empty-direct' },
    ]);
  });

  it('a dir node counts against its own folder; files outside the base count as direct', () => {
    const groups = groupFiles([discovered(`${L}/Film/a.cube`, L), discovered(`${L}/Film/x/b.cube`, L)], true, `${L}/Film`);
    expect(groups.map((g) => names(g.items))).toEqual([['a.cube'], ['b.cube']]);
    expect(groupFiles([discovered('/elsewhere/a.cube', L)], true, null)[0].items.length).toBe(1);
  });

  it.each([
    [1, 1, [1]],
    [1, 3, [1, 2, 3]],
    [1, 10, [1, 2, 3, '...', 10]],
    [6, 10, [1, '...', 4, 5, 6, 7, 8, '...', 10]],
    [10, 10, [1, '...', 8, 9, 10]],
  ])('page buttons at %i of %i', (page, count, expected) => {
    expect(pageButtons(page, count)).toEqual(expected);
  });
});

describe('cells', () => {
  it.each([
    [undefined, '—'],
    [0, '—'],
    [512, '512 B'],
    [1536, '1.5 KB'],
    [5 * 1024 * 1024, '5.0 MB'],
  ])('size %s', (bytes, text) => expect(formatSize(bytes)).toBe(text));

  it('dates and type labels', () => {
    expect(formatDate('2025-03-07T10:00:00')).toBe('03/07/2025');
    expect(formatDate(undefined)).toBe('—');
    expect(fileTypeLabel(discovered('/a/b.DCTLE', '/'))).toBe('DCTLE');
    expect(fileTypeLabel(discovered('/a/b.drx', '/'))).toBe('PG');
    expect(fileTypeLabel(discovered('/a/b.ofx', '/'))).toBe('OFX');
    expect(fileTypeLabel(discovered('/a/noext', '/', { pluginType: '' }))).toBe('FILE');
  });
});

describe('column layout', () => {
  it.each([
    [null, ['type-capsule', 'name', 'tags', 'status', 'date', 'size']],
    ['not json', ['type-capsule', 'name', 'tags', 'status', 'date', 'size']],
    [JSON.stringify({ columnOrder: ['type-capsule', 'name', 'status', 'date', 'size'] }), ['type-capsule', 'name', 'tags', 'status', 'date', 'size']],
    [JSON.stringify({ columnOrder: ['size', 'date', 'status'] }), ['size', 'tags', 'date', 'status']],
    [JSON.stringify({ columnOrder: ['name', 'size', 'bogus', 'tags'] }), ['name', 'size', 'tags']],
  ])('stored %s', (raw, order) => expect(parseColumnLayout(raw)).toEqual(order));

  it('moves a column to the target\'s former index', () => {
    const order = parseColumnLayout(null);
    expect(moveColumn(order, 'size', 'name')).toEqual(['type-capsule', 'size', 'name', 'tags', 'status', 'date']);
    expect(moveColumn(order, 'type-capsule', 'status')).toEqual(['name', 'tags', 'status', 'type-capsule', 'date', 'size']);
  });
});
