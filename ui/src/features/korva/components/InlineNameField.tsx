// A name turned into a text field: Enter or leaving stores the trimmed text,
// Escape gives up.
import { useEffect, useRef } from 'react';

interface InlineNameFieldProps {
  initial: string;
  onDone: (text: string | null) => void;
  placeholder?: string;
  className?: string;
  focusDelayMs?: number;
}

export function InlineNameField({ initial, onDone, placeholder, className = '', focusDelayMs = 0 }: InlineNameFieldProps) {
  const ref = useRef<HTMLInputElement>(null);
  const finished = useRef(false);
  const finish = (text: string | null) => {
    if (finished.current) return;
    finished.current = true;
    onDone(text);
  };
  useEffect(() => {
    const timer = setTimeout(() => {
      ref.current?.focus();
      ref.current?.select();
    }, focusDelayMs);
    return () => clearTimeout(timer);
  }, [focusDelayMs]);
  return (
    <input
      ref={ref}
      defaultValue={initial}
      placeholder={placeholder}
      aria-label={placeholder}
      onClick={(event) => event.stopPropagation()}
      onKeyDown={(event) => {
        event.stopPropagation();
        if (event.key === 'Enter') finish(event.currentTarget.value.trim());
        else if (event.key === 'Escape') finish(null);
      }}
      onBlur={(event) => finish(event.currentTarget.value.trim())}
      className={`min-w-0 rounded-md border border-amber-300/50 bg-neutral-950/80 px-2 py-0.5 text-sm text-neutral-100 outline-none ${className}`}
    />
  );
}
