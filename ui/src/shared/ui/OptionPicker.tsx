import { useEffect, useId, useRef, useState } from 'react';
import { ChevronDown } from 'lucide-react';
import { FloatingLayer, type FloatingPlacement } from './FloatingLayer';

// Below the button, but never lower than 200 px above the window's bottom.
const PLACEMENT: FloatingPlacement = { gap: 8, maxTopFromBottom: 200 };

interface OptionPickerProps {
  value: string;
  options: readonly string[];
  label: string;
  onChange: (value: string) => void;
  /** Turns an option into its display text. */
  display?: (option: string) => string;
  /** The button's text; the chosen option's display text when absent. */
  buttonText?: string;
  className?: string;
}

/** A button that opens a short menu of options, the current one marked. */
export function OptionPicker({ value, options, label, onChange, display = (o) => o, buttonText, className = '' }: OptionPickerProps) {
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  const menu = useRef<HTMLDivElement>(null);
  const menuId = useId();

  useEffect(() => {
    if (!open) return undefined;
    const outside = (event: MouseEvent) => {
      const target = event.target as Node;
      if (!root.current?.contains(target) && !menu.current?.contains(target)) setOpen(false);
    };
    const escape = (event: KeyboardEvent) => event.key === 'Escape' && setOpen(false);
    document.addEventListener('mousedown', outside);
    document.addEventListener('keydown', escape);
    return () => {
      document.removeEventListener('mousedown', outside);
      document.removeEventListener('keydown', escape);
    };
  }, [open]);

  return (
    <div ref={root} className={`relative ${className}`}>
      <button
        type="button"
        aria-label={label}
        aria-haspopup="listbox"
        aria-expanded={open}
        aria-controls={menuId}
        onClick={() => setOpen((o) => !o)}
        className="inline-flex h-9 items-center gap-1.5 rounded-lg border border-white/10 bg-white/5 px-3 text-sm text-neutral-200 hover:bg-white/10"
      >
        <span className="truncate">{buttonText ?? display(value)}</span>
        <ChevronDown className="h-3.5 w-3.5 shrink-0 opacity-70" />
      </button>
      {open && (
        <FloatingLayer anchorRef={root} layerRef={menu} placement={PLACEMENT} matchWidth>
          <ul
            id={menuId}
            role="listbox"
            aria-label={label}
            className="rounded-lg border border-white/10 bg-neutral-900/95 py-1 shadow-xl backdrop-blur"
          >
            {options.map((option) => (
              <li key={option} role="option" aria-selected={option === value}>
                <button
                  type="button"
                  onClick={() => {
                    onChange(option);
                    setOpen(false);
                  }}
                  className={`block w-full px-3 py-1.5 text-left text-sm whitespace-nowrap hover:bg-white/10 ${
                    option === value ? 'text-amber-200' : 'text-neutral-200'
                  }`}
                >
                  {display(option)}
                </button>
              </li>
            ))}
          </ul>
        </FloatingLayer>
      )}
    </div>
  );
}
