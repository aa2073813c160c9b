import { useRef, useState } from 'react';
import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { DropdownMenu, type DropdownItem } from './DropdownMenu';
import { placeFloating } from './FloatingLayer';
import { OptionPicker } from './OptionPicker';
import { NumberField } from './NumberField';
import { SegmentedControl } from './SegmentedControl';
import { Select } from './Select';
import { Switch } from './Switch';
import { TextField } from './TextField';

function Menu({ items, onClose }: { items: DropdownItem[]; onClose: () => void }) {
  const anchor = useRef<HTMLDivElement>(null);
  return (
    <>
      <div ref={anchor} className="relative">
        <button type="button">anchor</button>
        <DropdownMenu open label="Menu" items={items} anchorRef={anchor} onClose={onClose} />
      </div>
      <p>outside</p>
    </>
  );
}

describe('DropdownMenu', () => {
  const rows = (onSelect = vi.fn()): DropdownItem[] => [
    { id: 'a', label: 'Alpha', onSelect },
    { id: 'soon', label: 'Later', disabled: true, onSelect },
    { id: 'b', label: 'Beta', onSelect, separatorBefore: true },
  ];

  it('closes on a press outside its anchor or on Escape, not on one inside', () => {
    const onClose = vi.fn();
    render(<Menu items={rows()} onClose={onClose} />);
    fireEvent.mouseDown(screen.getByText('anchor'));
    fireEvent.mouseDown(screen.getByRole('menu'));
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.mouseDown(screen.getByText('outside'));
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(onClose).toHaveBeenCalledTimes(2);
  });

  it('a choice closes the menu, then runs; a disabled row does nothing', () => {
    const order: string[] = [];
    const onSelect = vi.fn(() => order.push('select'));
    render(<Menu items={rows(onSelect)} onClose={() => order.push('close')} />);
    fireEvent.click(screen.getByRole('menuitem', { name: 'Later' }));
    expect(order).toEqual([]);
    fireEvent.click(screen.getByRole('menuitem', { name: 'Beta' }));
    expect(order).toEqual(['close', 'select']);
  });

  it('arrow keys move between the rows that can be chosen, wrapping', () => {
    render(<Menu items={rows()} onClose={() => undefined} />);
    const menu = screen.getByRole('menu');
    const focused = () => document.activeElement?.textContent;
    fireEvent.keyDown(menu, { key: 'ArrowDown' });
    expect(focused()).toBe('Alpha');
    fireEvent.keyDown(menu, { key: 'ArrowDown' });
    expect(focused()).toBe('Beta');
    fireEvent.keyDown(menu, { key: 'ArrowDown' });
    expect(focused()).toBe('Alpha');
    fireEvent.keyDown(menu, { key: 'ArrowUp' });
    expect(focused()).toBe('Beta');
    fireEvent.keyDown(menu, { key: 'Home' });
    expect(focused()).toBe('Alpha');
  });
});

describe('floating menus', () => {
  const viewport = { width: 1000, height: 800 };
  const button = { left: 100, top: 100, right: 180, bottom: 136 };
  it.each([
    ['below its button, left edges lined up', button, { gap: 8 }, { left: 100, top: 144 }],
    ['right edges lined up', button, { gap: 8, align: 'end' as const }, { left: 60, top: 144 }],
    ['a button at the right edge: moved in', { ...button, left: 960, right: 1000 }, { gap: 8 }, { left: 872, top: 144 }],
    ['a button at the left edge, aligned at its end: 8 px in', { ...button, left: 0, right: 40 }, { gap: 8, align: 'end' as const }, { left: 8, top: 144 }],
    ['a button near the bottom: lifted to stay inside', { ...button, top: 740, bottom: 776 }, { gap: 8 }, { left: 100, top: 672 }],
    ['a picker: never lower than 200 px above the bottom', { ...button, top: 600, bottom: 636 }, { gap: 8, maxTopFromBottom: 200 }, { left: 100, top: 600 }],
  ])('places a 120 x 120 menu: %s', (_name, anchor, placement, expected) => {
    expect(placeFloating(anchor, { width: 120, height: 120 }, viewport, placement)).toEqual(expected);
  });

  it('draw in the body, outside the element that holds their button (which may clip them)', () => {
    const onChange = vi.fn();
    const { container } = render(
      <div style={{ overflow: 'hidden' }}>
        <OptionPicker value="CN" options={['CN', 'EN']} label="Install language" onChange={onChange} />
      </div>,
    );
    fireEvent.click(screen.getByRole('button', { name: 'Install language' }));
    const list = screen.getByRole('listbox', { name: 'Install language' });
    expect(container.contains(list)).toBe(false);
    // A press in the menu leaves it open; choosing closes it.
    fireEvent.mouseDown(list);
    fireEvent.click(screen.getByRole('button', { name: 'EN' }));
    expect(onChange).toHaveBeenCalledWith('EN');
    expect(screen.queryByRole('listbox')).toBeNull();

    const { container: menuHolder } = render(<Menu items={[{ id: 'a', label: 'Alpha' }]} onClose={() => undefined} />);
    expect(menuHolder.contains(screen.getByRole('menu'))).toBe(false);
  });
});

describe('form controls', () => {
  function Segmented() {
    const [value, setValue] = useState<'en' | 'zh' | 'ja'>('en');
    const options = [
      { value: 'en', label: 'English' },
      { value: 'zh', label: '中文' },
      { value: 'ja', label: '日本語' },
    ] as const;
    return <SegmentedControl label="Language" options={options} value={value} onChange={setValue} />;
  }

  it('segmented control: one checked radio, arrow keys move the choice and wrap', () => {
    render(<Segmented />);
    const checked = () => screen.getAllByRole('radio').filter((r) => r.getAttribute('aria-checked') === 'true').map((r) => r.textContent);
    expect(checked()).toEqual(['English']);
    fireEvent.keyDown(screen.getByRole('radiogroup'), { key: 'ArrowLeft' });
    expect(checked()).toEqual(['日本語']);
    expect(document.activeElement?.textContent).toBe('日本語');
    fireEvent.keyDown(screen.getByRole('radiogroup'), { key: 'ArrowRight' });
    fireEvent.click(screen.getByRole('radio', { name: '中文' }));
    expect(checked()).toEqual(['中文']);
  });

  it('switch, text field and select report their values', () => {
    const onToggle = vi.fn();
    const onText = vi.fn();
    const onPick = vi.fn();
    render(
      <>
        <Switch label="Notify" checked={false} onChange={onToggle} />
        <TextField label="Name" value="" onChange={onText} error="Required" />
        <Select label="Sort" value="name" onChange={onPick} options={[{ value: 'name', label: 'Name' }, { value: 'size', label: 'Size' }]} />
      </>,
    );
    fireEvent.click(screen.getByRole('switch', { name: 'Notify' }));
    expect(onToggle).toHaveBeenCalledWith(true);
    const field = screen.getByLabelText('Name');
    fireEvent.change(field, { target: { value: 'Ada' } });
    expect(onText).toHaveBeenCalledWith('Ada');
    expect(field.getAttribute('aria-invalid')).toBe('true');
    expect(screen.getByRole('alert').textContent).toBe('Required');
    expect(field.getAttribute('aria-describedby')).toBe(screen.getByRole('alert').id);
    fireEvent.change(screen.getByLabelText('Sort'), { target: { value: 'size' } });
    expect(onPick).toHaveBeenCalledWith('size');
  });
});

describe('NumberField', () => {
  // Typed key by key; what reaches the caller is only a number in range, and
  // leaving the field holds its text to the range.
  function Field({ min, max, onChange }: { min: number; max?: number; onChange: (n: number) => void }) {
    const [value, setValue] = useState(1.85);
    return <NumberField aria-label="n" min={min} max={max} value={value} onChange={(n) => { onChange(n); setValue(n); }} />;
  }
  const type = (input: HTMLElement, texts: string[]) => texts.forEach((value) => fireEvent.change(input, { target: { value } }));

  it.each([
    ['emptied and retyped', 1, undefined, ['', '9', '90'], '90', [9, 90]],
    ['emptied and left', 1, undefined, [''], '1.85', []],
    ['a ratio above the range', 0.2, 4, ['', '5'], '4', [4]],
    ['a ratio below the range', 0.2, 4, ['0', '0.1'], '0.2', [0.2]],
    ['a ratio typed through zero', 0.2, 4, ['', '0', '0.5'], '0.5', [0.5]],
  ])('%s', (_name, min, max, texts, shown, reported) => {
    const onChange = vi.fn();
    render(<Field min={min} max={max} onChange={onChange} />);
    const input = screen.getByLabelText('n') as HTMLInputElement;
    fireEvent.focus(input);
    type(input, texts);
    expect(input.value).toBe(texts[texts.length - 1]);
    fireEvent.blur(input);
    expect(input.value).toBe(shown);
    expect(onChange.mock.calls.map((c) => c[0])).toEqual(reported);
  });
});
