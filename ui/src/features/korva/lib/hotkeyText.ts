// The hotkey text of a key press: held modifiers in the fixed order
// Cmd, Ctrl, Opt, Shift, then the physical key code without its "Key",
// "Digit" or "Numpad" prefix, joined by "+".

export interface KeyPress {
  key: string;
  code: string;
  metaKey: boolean;
  ctrlKey: boolean;
  altKey: boolean;
  shiftKey: boolean;
}

const MODIFIER_KEYS = new Set(['Shift', 'Control', 'Alt', 'Meta']);

function keyPart(code: string): string {
  for (const prefix of ['Key', 'Digit', 'Numpad']) {
    if (code.startsWith(prefix) && code.length > prefix.length) return code.slice(prefix.length);
  }
  return code;
}

/** The press's hotkey text, or null for a modifier pressed alone. */
export function hotkeyFromEvent(event: KeyPress): string | null {
  if (MODIFIER_KEYS.has(event.key)) return null;
  const parts: string[] = [];
  if (event.metaKey) parts.push('Cmd');
  if (event.ctrlKey) parts.push('Ctrl');
  if (event.altKey) parts.push('Opt');
  if (event.shiftKey) parts.push('Shift');
  parts.push(keyPart(event.code));
  return parts.join('+');
}

/** A text without a modifier would fire while typing. */
export function isBareKey(hotkey: string): boolean {
  return !hotkey.includes('+');
}

/** Key presses aimed at a text field belong to the field. */
export function isTextEntryTarget(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  if (target.isContentEditable) return true;
  if (target instanceof HTMLTextAreaElement || target instanceof HTMLSelectElement) return true;
  if (target instanceof HTMLInputElement) {
    return !['checkbox', 'radio', 'button', 'submit', 'reset', 'range', 'color', 'file'].includes(target.type);
  }
  return false;
}
