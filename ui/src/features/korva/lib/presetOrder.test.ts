import { describe, expect, it } from 'vitest';
import { dropPosition, menuOrder, moveItem, parseStoredOrder } from './presetOrder';

describe('preset menu order', () => {
  it.each([
    ['no stored order keeps the list', null, ['A', 'B'], ['A', 'B']],
    ['a deleted name drops out, new names follow sorted', ['C', 'Gone', 'A'], ['A', 'B', 'C', 'D'], ['C', 'A', 'B', 'D']],
    ['a name stored twice shows once', ['B', 'B'], ['A', 'B'], ['B', 'A']],
  ])('%s', (_, stored, list, shown) => {
    expect(menuOrder(stored, list)).toEqual(shown);
  });

  it.each([
    ['["B","A"]', ['B', 'A']],
    ['{"a":1}', null],
    ['not json', null],
    [null, null],
  ])('reads the stored text %s', (text, order) => {
    expect(parseStoredOrder(text)).toEqual(order);
  });

  it.each([
    [0, 2, ['b', 'a', 'c', 'd']],
    [0, 0, ['a', 'b', 'c', 'd']],
    [3, 0, ['d', 'a', 'b', 'c']],
    [1, 4, ['a', 'c', 'd', 'b']],
    [2, 3, ['a', 'b', 'c', 'd']],
  ])('moves item %i to drop position %i', (from, drop, order) => {
    expect(moveItem(['a', 'b', 'c', 'd'], from, drop)).toEqual(order);
  });

  it('drops before the first item whose middle is below the pointer', () => {
    expect(dropPosition([10, 30, 50], 5)).toBe(0);
    expect(dropPosition([10, 30, 50], 31)).toBe(2);
    expect(dropPosition([10, 30, 50], 99)).toBe(3);
  });
});
