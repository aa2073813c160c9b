import { useId } from 'react';
import { ChevronDown } from 'lucide-react';

export interface SelectOption<V extends string> {
  value: V;
  label: string;
  disabled?: boolean;
  /** The label's language when it is fixed whatever the interface's (an identifier shown as it is). */
  lang?: string;
}

interface SelectProps<V extends string> {
  label: string;
  value: V;
  options: readonly SelectOption<V>[];
  onChange: (value: V) => void;
  hideLabel?: boolean;
  disabled?: boolean;
  className?: string;
}

/** A labelled native select (the system list keeps keyboard and screen readers right). */
export function Select<V extends string>({ label, value, options, onChange, hideLabel = false, disabled, className = '' }: SelectProps<V>) {
  const id = useId();
  return (
    <div className={`flex flex-col gap-1.5 ${className}`}>
      <label htmlFor={id} className={hideLabel ? 'sr-only' : 'text-xs font-medium text-neutral-400'}>
        {label}
      </label>
      <div className="relative">
        <select
          id={id}
          value={value}
          disabled={disabled}
          onChange={(event) => {
            const chosen = options.find((option) => option.value === event.target.value);
            if (chosen) onChange(chosen.value);
          }}
          className="h-9 w-full appearance-none rounded-lg border border-white/10 bg-neutral-900 pr-8 pl-3 text-sm text-neutral-100 outline-none focus:border-amber-300/50 focus:ring-2 focus:ring-amber-200/30 disabled:opacity-50"
        >
          {options.map((option) => (
            <option key={option.value} value={option.value} disabled={option.disabled} lang={option.lang}>
              {option.label}
            </option>
          ))}
        </select>
        <ChevronDown aria-hidden className="pointer-events-none absolute top-1/2 right-2.5 h-4 w-4 -translate-y-1/2 text-neutral-500" />
      </div>
    </div>
  );
}
