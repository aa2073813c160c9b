import { describe, expect, it } from 'vitest';
import { RESOLVE_FUNCTION_LABELS } from './functionLabelTable';
import { conflictLabels, functionLabel, isReadableFunctionName } from './functionLabels';

describe('the function label table', () => {
  it('holds the identifier families of the keyboard preset file', () => {
    const families: Record<string, number> = {};
    for (const [id] of RESOLVE_FUNCTION_LABELS) {
      const family = id.includes('..') ? 'context' : (/^(fuHotkey_|[a-z]+)/.exec(id)?.[0] ?? id);
      families[family] = (families[family] ?? 0) + 1;
    }
    expect(families).toEqual({
      edit: 129, session: 58, mark: 42, fuHotkey_: 41, view: 38, control: 23, trim: 17, nodes: 16,
      workspace: 12, fairlight: 12, file: 12, clip: 9, resolve: 3, timeline: 3, gang: 1, context: 7,
    });
    expect(new Set(RESOLVE_FUNCTION_LABELS.map(([id]) => id)).size).toBe(423);
    const counts = new Map<string, number>();
    for (const [, label] of RESOLVE_FUNCTION_LABELS) counts.set(label, (counts.get(label) ?? 0) + 1);
    expect([...counts.values()].filter((n) => n === 2)).toHaveLength(20);
    expect([...counts.values()].every((n) => n <= 2)).toBe(true);
  });
});

describe('functionLabel', () => {
  it.each([
    ['editCopy', 'Copy'],
    ['sessionMemoriesLoadA', 'Load Memory A'],
    ['sessionMemoriesLoadH', 'Load Memory H'],
    ['nodesToggleAll', 'Toggle All Nodes'],
    ['nodesToggleCurrent', 'Toggle Current Node'],
    ['controlPlayToggle', 'Play/Pause'],
    ['fuHotkey_GLView_Viewer_Reset', 'Reset View'],
    ['MediaPool..Context_lockTimeline', 'Lock Timeline'],
    ['clipAudioDecreaseAudioLevel1dB', 'Audio \u22121 dB'],
    // Brace groups go, closed or not.
    ['editCopy{ctx=1}', 'Copy'],
    ['  {x}editCopy{unclosed', 'Copy'],
    // Prefix and suffix matches take the first row in table order.
    ['Timeline.editCopy', 'Copy'],
    ['editCopyExtra', 'Copy'],
  ])('%s -> %s', (id, label) => {
    expect(functionLabel(id)).toBe(label);
  });

  it.each(['', '{only}', '   ', 'somethingElse'])('has no label for %j', (id) => {
    expect(functionLabel(id)).toBeNull();
  });
});

describe('readable names', () => {
  it.each([
    ['Load Memory A', true],
    ['Razor', true],
    ['Sixlet', true],
    ['Sevenxx', false],
    ['Foo..Bar baz', false],
    ['a{b} c', false],
    ['x=1 y', false],
    ['VK(c0) key', false],
    ['Ab1', false],
  ])('%s -> %s', (text, readable) => {
    expect(isReadableFunctionName(text)).toBe(readable);
  });

  it('maps, keeps or drops each name and shows every label once', () => {
    expect(
      conflictLabels(['sessionMemoriesLoadA', 'editUndo', 'editUndoAlt', 'Sevenxx', 'Sixlet', 'Bypass All Grades']),
    ).toEqual(['Load Memory A', 'Undo', 'Sixlet', 'Bypass All Grades']);
    expect(conflictLabels(['sessionPrinterLightRedUp', 'sessionPrinterLightRedUpQuarter'])).toEqual([
      'Printer Light Red +',
    ]);
  });
});
