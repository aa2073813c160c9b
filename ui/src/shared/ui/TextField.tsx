import { forwardRef, useId, type InputHTMLAttributes } from 'react';

interface TextFieldProps extends Omit<InputHTMLAttributes<HTMLInputElement>, 'onChange' | 'value'> {
  label: string;
  value: string;
  onChange: (value: string) => void;
  /** Shown under the field and tied to it; marks the field invalid. */
  error?: string | null;
  /** Shown under the field while there is no error. */
  hint?: string;
  hideLabel?: boolean;
}

/** A labelled one-line text input with its hint or error under it. */
export const TextField = forwardRef<HTMLInputElement, TextFieldProps>(function TextField(
  { label, value, onChange, error, hint, hideLabel = false, className = '', type = 'text', id, ...rest },
  ref,
) {
  const ownId = useId();
  const inputId = id ?? ownId;
  const note = error || hint;
  return (
    <div className={`flex flex-col gap-1.5 ${className}`}>
      <label htmlFor={inputId} className={hideLabel ? 'sr-only' : 'text-xs font-medium text-neutral-400'}>
        {label}
      </label>
      <input
        ref={ref}
        id={inputId}
        type={type}
        value={value}
        onChange={(event) => onChange(event.target.value)}
        aria-invalid={error ? true : undefined}
        aria-describedby={note ? `${inputId}-note` : undefined}
        className={`h-10 rounded-lg border bg-black/30 px-3 text-sm text-neutral-100 transition outline-none placeholder:text-neutral-600 focus:ring-2 disabled:opacity-50 ${
          error ? 'border-rose-400/60 focus:ring-rose-300/40' : 'border-white/10 focus:border-amber-300/50 focus:ring-amber-200/30'
        }`}
        {...rest}
      />
      {note && (
        <p id={`${inputId}-note`} role={error ? 'alert' : undefined} className={`text-xs ${error ? 'text-rose-300' : 'text-neutral-500'}`}>
          {note}
        </p>
      )}
    </div>
  );
});
