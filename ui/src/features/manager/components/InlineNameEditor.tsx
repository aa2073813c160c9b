// A name field that edits in place: Enter or leaving it commits the trimmed
// text, Escape cancels, a blank text cancels.
import { useEffect, useRef } from 'react';

interface InlineNameEditorProps {
  initial: string;
  placeholder?: string;
  onCommit: (name: string) => void;
  onCancel: () => void;
  className?: string;
}

export function InlineNameEditor({ initial, placeholder, onCommit, onCancel, className = '' }: InlineNameEditorProps) {
  const ref = useRef<HTMLInputElement>(null);
  const done = useRef(false);
  useEffect(() => {
    ref.current?.focus();
    ref.current?.select();
  }, []);
  const finish = (commit: boolean) => {
    if (done.current) return;
    done.current = true;
    const text = ref.current?.value.trim() ?? '';
    if (commit && text) onCommit(text);
    else onCancel();
  };
  return (
    <input
      ref={ref}
      defaultValue={initial}
      placeholder={placeholder}
      aria-label={placeholder}
      data-inline-editor
      onClick={(e) => e.stopPropagation()}
      onMouseDown={(e) => e.stopPropagation()}
      onContextMenu={(e) => e.stopPropagation()}
      onKeyDown={(e) => {
        e.stopPropagation();
        if (e.key === 'Enter') finish(true);
        if (e.key === 'Escape') finish(false);
      }}
      onBlur={() => finish(true)}
      className={`min-w-0 rounded-md border border-white/20 bg-black/40 px-1.5 py-0.5 text-sm text-white outline-none focus:border-amber-300/60 ${className}`}
    />
  );
}
