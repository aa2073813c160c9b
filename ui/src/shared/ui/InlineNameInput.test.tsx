import { act, fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { InlineNameInput } from './InlineNameInput';

function mount(props: { holdPointer?: boolean; focusDelayMs?: number } = {}) {
  const onDone = vi.fn();
  const parent = { click: vi.fn(), keyDown: vi.fn(), mouseDown: vi.fn(), contextMenu: vi.fn() };
  const { unmount } = render(
    <div onClick={parent.click} onKeyDown={parent.keyDown} onMouseDown={parent.mouseDown} onContextMenu={parent.contextMenu}>
      <InlineNameInput initial="Old" placeholder="Name" onDone={onDone} {...props} />
    </div>,
  );
  return { onDone, parent, unmount, field: screen.getByLabelText('Name') as HTMLInputElement };
}

describe('InlineNameInput', () => {
  it.each([
    ['Enter', '  New  ', (f: HTMLElement) => fireEvent.keyDown(f, { key: 'Enter' }), 'New'],
    ['leaving', ' New ', (f: HTMLElement) => fireEvent.blur(f), 'New'],
    ['Enter on blank text', '   ', (f: HTMLElement) => fireEvent.keyDown(f, { key: 'Enter' }), ''],
    ['Escape', 'New', (f: HTMLElement) => fireEvent.keyDown(f, { key: 'Escape' }), null],
  ])('%s hands back the trimmed text once (null on Escape)', (_case, typed, finish, expected) => {
    const { onDone, field } = mount();
    expect(document.activeElement).toBe(field);
    fireEvent.change(field, { target: { value: typed } });
    finish(field);
    // A blur after the field has answered (the caller is unmounting it) must not answer again.
    fireEvent.blur(field);
    expect(onDone.mock.calls).toEqual([[expected]]);
  });

  it('keeps keys and clicks from the row under it; mousedown and contextmenu only when asked', () => {
    for (const holdPointer of [false, true]) {
      const { parent, field, unmount } = mount({ holdPointer });
      fireEvent.keyDown(field, { key: 'a' });
      fireEvent.click(field);
      fireEvent.mouseDown(field);
      fireEvent.contextMenu(field);
      expect(parent.keyDown).not.toHaveBeenCalled();
      expect(parent.click).not.toHaveBeenCalled();
      expect(parent.mouseDown).toHaveBeenCalledTimes(holdPointer ? 0 : 1);
      expect(parent.contextMenu).toHaveBeenCalledTimes(holdPointer ? 0 : 1);
      unmount();
    }
  });

  it('takes focus only after the asked delay', () => {
    vi.useFakeTimers();
    try {
      const { field } = mount({ focusDelayMs: 10 });
      expect(document.activeElement).not.toBe(field);
      act(() => vi.advanceTimersByTime(10));
      expect(document.activeElement).toBe(field);
      expect(field.selectionStart).toBe(0);
      expect(field.selectionEnd).toBe(3);
    } finally {
      vi.useRealTimers();
    }
  });
});
