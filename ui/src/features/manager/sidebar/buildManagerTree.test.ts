import { describe, expect, it } from 'vitest';
import { buildManagerTree, filterTree, type FolderNode } from './buildManagerTree';
import { discovered, managed } from '../lib/testRecords';

const L = '/r/LUT';
const shape = (nodes: FolderNode[]): unknown =>
  nodes.map((n) => [n.dirName, n.totalCount, n.files.map((f) => f.pluginName), shape(n.children)]);

describe('buildManagerTree', () => {
  const records = [
    discovered(`${L}/a.cube`, L),
    discovered(`${L}/Film/Kodak/k.cube`, L),
    discovered(`${L}/Film/b.cube`, L),
    discovered(`${L}/Film/b.cube`, L), // same id twice: listed once
    discovered(`${L}/Film/gone.cube`, L, { status: 'removed' }),
    discovered('/r/DCTL/x.dctl', '/r/DCTL'),
    discovered('/r/odd/o.ofx', '/r/odd', { pluginType: 'ofx' }),
    managed('alpha'),
    managed('old', { status: 'removed' }),
  ];

  it('groups by kind, root and folder; counts skip removed and repeated records', () => {
    const tree = buildManagerTree(records, {}, {});
    expect(tree.allCount).toBe(records.length);
    expect(tree.managedCount).toBe(1);
    expect(tree.groups.map((g) => [g.type, g.typeLabel, g.icon, g.totalCount])).toEqual([
      ['dctl', 'ALL DCTL', '', 1],
      ['lut', 'ALL LUT', '', 3],
      ['ofx', 'OFX', '📁', 1],
    ]);
    expect(shape(tree.groups[1].roots)).toEqual([
      ['LUT', 3, ['a.cube'], [['Film', 2, ['b.cube'], [['Kodak', 1, ['k.cube'], []]]]]],
    ]);
  });

  it('adds scanned folders under known nodes or the configured root and skips orphans', () => {
    const tree = buildManagerTree(
      [discovered(`${L}/a.cube`, L)],
      { lut: [`${L}/Empty/Deep/Deeper`, `${L}/Empty`, '/r/elsewhere/x', '/r/LUT/Lost/Two/Three'], powergrade: ['/r/PG/Stills'] },
      { powergrade: '/r/PG' },
    );
    expect(shape(tree.groups[0].roots)).toEqual([['LUT', 1, ['a.cube'], [['Empty', 0, [], []]]]]);
    expect(tree.groups[1].type).toBe('powergrade');
    expect(shape(tree.groups[1].roots)).toEqual([['Stills', 0, [], []]]);
  });

  it('uses the records\' common folder when they lie outside their root', () => {
    const tree = buildManagerTree([discovered('/x/LUT/a/one.cube', '/elsewhere'), discovered('/x/LUT/b/two.cube', '/elsewhere')], {}, {});
    expect(shape(tree.groups[0].roots)).toEqual([
      ['elsewhere', 2, [], [['a', 1, ['one.cube'], []], ['b', 1, ['two.cube'], []]]],
    ]);
  });

  it('search keeps the folders on the way to a matching file without their other files', () => {
    const tree = buildManagerTree(records, {}, {});
    const lut = filterTree(tree.groups, 'K.CUBE');
    expect(lut.map((g) => g.type)).toEqual(['lut']);
    expect(shape(lut[0].roots)).toEqual([['LUT', 1, [], [['Film', 1, [], [['Kodak', 1, ['k.cube'], []]]]]]]);
    expect(filterTree(tree.groups, 'dctl').map((g) => g.type)).toEqual(['dctl']);
  });
});
