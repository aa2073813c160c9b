// A menu that hangs from a control (the account menu, the KORVA+ tab's
// menu): closes on a press outside its anchor, on Escape and after a
// choice; arrow keys move between the rows that can be chosen.
import { useEffect, useRef, type KeyboardEvent, type ReactNode, type RefObject } from 'react';
import { FloatingLayer } from './FloatingLayer';
import { cycleIndex } from './SegmentedControl';

export interface DropdownItem {
  id: string;
  label: string;
  description?: string;
  icon?: ReactNode;
  /** Shown at the row's end, e.g. a "soon" badge. */
  badge?: ReactNode;
  disabled?: boolean;
  danger?: boolean;
  /** Draws a rule above this row. */
  separatorBefore?: boolean;
  onSelect?: () => void;
}

export interface DropdownMenuProps {
  open: boolean;
  onClose: () => void;
  label: string;
  items: readonly DropdownItem[];
  /** The element the menu hangs from: presses inside it leave the menu open. */
  anchorRef: RefObject<HTMLElement | null>;
  align?: 'start' | 'end';
  className?: string;
}

export function DropdownMenu({ open, onClose, label, items, anchorRef, align = 'start', className = 'w-64' }: DropdownMenuProps) {
  const menuRef = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!open) return undefined;
    const onPress = (event: MouseEvent) => {
      const target = event.target as Node;
      if (!anchorRef.current?.contains(target) && !menuRef.current?.contains(target)) onClose();
    };
    const onKey = (event: globalThis.KeyboardEvent) => {
      if (event.key === 'Escape') onClose();
    };
    document.addEventListener('mousedown', onPress);
    document.addEventListener('keydown', onKey);
    return () => {
      document.removeEventListener('mousedown', onPress);
      document.removeEventListener('keydown', onKey);
    };
  }, [open, onClose, anchorRef]);

  if (!open) return null;

  const onKeyDown = (event: KeyboardEvent) => {
    const rows = [...(menuRef.current?.querySelectorAll<HTMLButtonElement>('[role="menuitem"]:not([aria-disabled="true"])') ?? [])];
    if (rows.length === 0) return;
    const at = rows.indexOf(document.activeElement as HTMLButtonElement);
    const next =
      event.key === 'ArrowDown' ? cycleIndex(at, 1, rows.length)
      : event.key === 'ArrowUp' ? cycleIndex(at < 0 ? 0 : at, -1, rows.length)
      : event.key === 'Home' ? 0
      : event.key === 'End' ? rows.length - 1
      : -1;
    if (next < 0) return;
    event.preventDefault();
    rows[next].focus();
  };

  return (
    <FloatingLayer anchorRef={anchorRef} layerRef={menuRef} placement={{ gap: 8, align }} className={className}>
      <div
        role="menu"
        aria-label={label}
        onKeyDown={onKeyDown}
        className="rounded-2xl border border-white/10 bg-neutral-900/95 p-1.5 shadow-2xl shadow-black/60 backdrop-blur-md"
      >
        {items.map((item) => (
          <div key={item.id}>
            {item.separatorBefore && <div className="mx-2 my-1 h-px bg-white/8" role="separator" />}
            <button
              type="button"
              role="menuitem"
              aria-disabled={item.disabled || undefined}
              data-item={item.id}
              onClick={() => {
                if (item.disabled) return;
                onClose();
                item.onSelect?.();
              }}
              className={`flex w-full items-start gap-3 rounded-lg px-3 py-2 text-left transition outline-none ${
                item.disabled ? 'cursor-default text-neutral-500' : 'hover:bg-white/8 focus-visible:bg-white/8'
              }`}
            >
              {item.icon && <span className="mt-0.5 text-neutral-400">{item.icon}</span>}
              <span className="min-w-0 flex-1">
                <span className={`block text-sm ${item.disabled ? '' : item.danger ? 'text-rose-300' : 'text-neutral-100'}`}>{item.label}</span>
                {item.description && <span className="block text-xs text-neutral-500">{item.description}</span>}
              </span>
              {item.badge}
            </button>
          </div>
        ))}
      </div>
    </FloatingLayer>
  );
}
