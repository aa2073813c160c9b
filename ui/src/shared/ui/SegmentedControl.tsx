import { useRef, type KeyboardEvent, type ReactNode } from 'react';

export interface Segment<V extends string> {
  value: V;
  label: ReactNode;
}

interface SegmentedControlProps<V extends string> {
  options: readonly Segment<V>[];
  value: V;
  onChange: (value: V) => void;
  /** The group's accessible name. */
  label: string;
  size?: 'sm' | 'md';
  className?: string;
}

/** The option after `index` by `step`, wrapping at both ends. */
export function cycleIndex(index: number, step: number, count: number): number {
  return (((index + step) % count) + count) % count;
}

/** One choice of a few, as a row of pills (a radio group; arrow keys move the choice). */
export function SegmentedControl<V extends string>({ options, value, onChange, label, size = 'md', className = '' }: SegmentedControlProps<V>) {
  const buttons = useRef<(HTMLButtonElement | null)[]>([]);
  const current = options.findIndex((option) => option.value === value);

  const onKeyDown = (event: KeyboardEvent) => {
    const step = { ArrowRight: 1, ArrowDown: 1, ArrowLeft: -1, ArrowUp: -1 }[event.key];
    if (!step || options.length === 0) return;
    event.preventDefault();
    const next = cycleIndex(Math.max(current, 0), step, options.length);
    onChange(options[next].value);
    buttons.current[next]?.focus();
  };

  return (
    <div role="radiogroup" aria-label={label} onKeyDown={onKeyDown} className={`inline-flex rounded-full border border-white/10 bg-black/30 p-1 ${className}`}>
      {options.map((option, index) => {
        const selected = option.value === value;
        return (
          <button
            key={option.value}
            ref={(el) => {
              buttons.current[index] = el;
            }}
            type="button"
            role="radio"
            aria-checked={selected}
            tabIndex={selected || (current < 0 && index === 0) ? 0 : -1}
            data-value={option.value}
            onClick={() => onChange(option.value)}
            className={`rounded-full transition outline-none focus-visible:ring-2 focus-visible:ring-amber-200/60 ${
              size === 'sm' ? 'px-3 py-0.5 text-xs' : 'px-4 py-1 text-sm'
            } ${selected ? 'bg-amber-300 font-medium text-neutral-950' : 'text-neutral-300 hover:text-white'}`}
          >
            {option.label}
          </button>
        );
      })}
    </div>
  );
}
