import { describe, expect, it } from 'vitest';
import { parseNodeReply, parsePreset, serializePreset } from './groupModel';

describe('stored presets', () => {
  it('fill missing values and give each group a fresh id', () => {
    let id = 7;
    const groups = parsePreset('[{"name":"A","enabled":false,"sel":{"clip":[2,1]}},{}, 5]', () => id++);
    expect(groups).toEqual([
      { id: 7, name: 'A', hk: '', batch: false, collapsed: false, enabled: false, showGroup: false, sel: { clip: [2, 1] } },
      { id: 8, name: '', hk: '', batch: false, collapsed: false, enabled: true, showGroup: false, sel: {} },
      { id: 9, name: '', hk: '', batch: false, collapsed: false, enabled: true, showGroup: false, sel: {} },
    ]);
  });

  it('keep only node indexes the native side can take', () => {
    const [g] = parsePreset('[{"sel":{"clip":[1,-1,2.5,"3",4294967296],"bogus":[1],"timeline":[]}}]', () => 0);
    expect(g.sel).toEqual({ clip: [1] });
  });

  it.each(['{"a":1}', 'null', 'not json', ''])('refuse %j', (text) => {
    expect(() => parsePreset(text, () => 0)).toThrow();
  });

  it('round-trip in key order', () => {
    const text = '[{"name":"x","hk":"Ctrl+1","batch":true,"collapsed":true,"enabled":false,"sel":{"timeline":[3]},"showGroup":true}]';
    expect(serializePreset(parsePreset(text, () => 1))).toBe(text);
  });
});

describe('node replies', () => {
  it('take levels in level order, pairs as entries, odd values as 0 and empty text', () => {
    expect(
      parseNodeReply({ timeline: [[1, 'T']], clip: [[2, null], ['x', 'Y']], group_post: [], other: [[1, 'z']] }),
    ).toEqual({ clip: [{ idx: 2, name: '' }, { idx: 0, name: 'Y' }], timeline: [{ idx: 1, name: 'T' }] });
    expect(parseNodeReply(null)).toEqual({});
  });
});
