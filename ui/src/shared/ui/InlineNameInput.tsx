// A name turned into a text field in place: Enter or leaving hands back the
// trimmed text (maybe blank: the caller decides what that means), Escape
// hands back null. Keys and clicks stay inside so the row under it neither
// opens nor reacts to typing.
import { useEffect, useRef } from 'react';

interface InlineNameInputProps {
  initial: string;
  /** Called once: the trimmed text, or null when the user gave up. */
  onDone: (text: string | null) => void;
  placeholder?: string;
  /** Colours and width; the field itself only sets its shape. */
  className?: string;
  /** Waits before taking focus, for a field that appears inside a menu still settling. */
  focusDelayMs?: number;
  /** Also keeps mousedown and contextmenu inside, for rows that drag or open menus. */
  holdPointer?: boolean;
}

export function InlineNameInput({ initial, onDone, placeholder, className = '', focusDelayMs = 0, holdPointer = false }: InlineNameInputProps) {
  const ref = useRef<HTMLInputElement>(null);
  const finished = useRef(false);
  const finish = (text: string | null) => {
    if (finished.current) return;
    finished.current = true;
    onDone(text);
  };
  useEffect(() => {
    const focus = () => {
      ref.current?.focus();
      ref.current?.select();
    };
    if (focusDelayMs <= 0) {
      focus();
      return;
    }
    const timer = setTimeout(focus, focusDelayMs);
    return () => clearTimeout(timer);
  }, [focusDelayMs]);
  const hold = (event: { stopPropagation: () => void }) => event.stopPropagation();
  return (
    <input
      ref={ref}
      defaultValue={initial}
      placeholder={placeholder}
      aria-label={placeholder}
      onClick={hold}
      onMouseDown={holdPointer ? hold : undefined}
      onContextMenu={holdPointer ? hold : undefined}
      onKeyDown={(event) => {
        event.stopPropagation();
        if (event.key === 'Enter') finish(event.currentTarget.value.trim());
        else if (event.key === 'Escape') finish(null);
      }}
      onBlur={(event) => finish(event.currentTarget.value.trim())}
      className={`min-w-0 rounded-md border py-0.5 text-sm outline-none ${className}`}
    />
  );
}
