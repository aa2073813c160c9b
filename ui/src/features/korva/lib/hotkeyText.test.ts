import { describe, expect, it } from 'vitest';
import { hotkeyFromEvent, isBareKey, isTextEntryTarget, type KeyPress } from './hotkeyText';

const press = (key: string, code: string, mods = ''): KeyPress => ({
  key,
  code,
  metaKey: mods.includes('m'),
  ctrlKey: mods.includes('c'),
  altKey: mods.includes('a'),
  shiftKey: mods.includes('s'),
});

describe('hotkeyFromEvent', () => {
  it.each([
    [press('F1', 'F1', 'cs'), 'Ctrl+Shift+F1'],
    [press('a', 'KeyA', 'mcas'), 'Cmd+Ctrl+Opt+Shift+A'],
    [press('5', 'Digit5'), '5'],
    [press('5', 'Numpad5', 'c'), 'Ctrl+5'],
    [press('+', 'NumpadAdd', 'a'), 'Opt+Add'],
    [press('5', 'Digit5', 'ma'), 'Cmd+Opt+5'],
    [press('`', 'Backquote', 'c'), 'Ctrl+Backquote'],
    [press(' ', 'Space', 's'), 'Shift+Space'],
    [press('ArrowUp', 'ArrowUp', 'c'), 'Ctrl+ArrowUp'],
    // The physical key counts, not the layout's character.
    [press('q', 'KeyA', 'c'), 'Ctrl+A'],
  ])('%o -> %s', (event, text) => {
    expect(hotkeyFromEvent(event)).toBe(text);
  });

  it.each(['Shift', 'Control', 'Alt', 'Meta'])('gives nothing for %s alone', (key) => {
    expect(hotkeyFromEvent(press(key, `${key}Left`, 'cs'))).toBeNull();
  });

  it('calls a text without a modifier bare', () => {
    expect(isBareKey('5')).toBe(true);
    expect(isBareKey('F1')).toBe(true);
    expect(isBareKey('Shift+1')).toBe(false);
  });
});

describe('text fields', () => {
  it.each([
    ['input', 'text', true],
    ['input', 'checkbox', false],
    ['textarea', '', true],
    ['button', '', false],
  ])('%s %s -> %s', (tag, type, expected) => {
    const el = document.createElement(tag);
    if (type) el.setAttribute('type', type);
    expect(isTextEntryTarget(el)).toBe(expected);
  });
});
