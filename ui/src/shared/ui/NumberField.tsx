// A number input that can be emptied and retyped key by key: the text is
// the user's while the field has focus, and only a number within
// [min, max] reaches the caller. Leaving the field holds its text to the
// range (an empty or unreadable text goes back to the value).
import { useState, type InputHTMLAttributes } from 'react';

export interface NumberFieldProps extends Omit<InputHTMLAttributes<HTMLInputElement>, 'value' | 'onChange' | 'min' | 'max' | 'type'> {
  value: number | null | undefined;
  min: number;
  max?: number;
  onChange: (value: number) => void;
}

export function NumberField({ value, min, max = Infinity, onChange, onBlur, ...rest }: NumberFieldProps) {
  const [draft, setDraft] = useState<string | null>(null);
  const shown = draft ?? (value == null ? '' : String(value));
  const read = (text: string) => (text.trim() === '' ? NaN : Number(text));
  return (
    <input
      {...rest}
      type="number"
      min={min}
      max={Number.isFinite(max) ? max : undefined}
      value={shown}
      onChange={(e) => {
        setDraft(e.target.value);
        const n = read(e.target.value);
        if (n >= min && n <= max) onChange(n);
      }}
      onBlur={(e) => {
        const n = read(shown);
        if (Number.isFinite(n) && (n < min || n > max)) onChange(Math.min(max, Math.max(min, n)));
        setDraft(null);
        onBlur?.(e);
      }}
    />
  );
}
