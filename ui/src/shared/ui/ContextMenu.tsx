import { useEffect, type ReactNode } from 'react';
import { createPortal } from 'react-dom';

export interface ContextMenuItem {
  id: string;
  label: string;
  icon?: ReactNode;
  danger?: boolean;
  disabled?: boolean;
  separator?: boolean;
  onClick?: () => void;
}

const MENU_WIDTH = 200;
const ITEM_HEIGHT = 32;
const EDGE = 8;

/** Keeps a menu of `itemCount` rows inside the window. */
export function clampMenuPosition(
  position: { x: number; y: number },
  itemCount: number,
  viewport = { width: window.innerWidth, height: window.innerHeight },
): { x: number; y: number } {
  const height = itemCount * ITEM_HEIGHT + 4;
  let { x, y } = position;
  if (x + MENU_WIDTH > viewport.width - EDGE) x = Math.max(EDGE, viewport.width - MENU_WIDTH - EDGE);
  if (y + height > viewport.height - EDGE) y = Math.max(EDGE, viewport.height - height - EDGE);
  return { x, y };
}

export interface ContextMenuProps {
  items: ContextMenuItem[];
  position: { x: number; y: number };
  onClose: () => void;
}

export function ContextMenu({ items, position, onClose }: ContextMenuProps) {
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === 'Escape') onClose();
    };
    document.addEventListener('keydown', onKeyDown);
    return () => document.removeEventListener('keydown', onKeyDown);
  }, [onClose]);

  const { x, y } = clampMenuPosition(position, items.length);
  return createPortal(
    <div className="fixed inset-0 z-[10000]">
      <div
        data-testid="context-menu-backdrop"
        className="absolute inset-0"
        onClick={onClose}
        onContextMenu={(event) => {
          event.preventDefault();
          onClose();
        }}
      />
      <div
        role="menu"
        style={{ left: x, top: y, width: MENU_WIDTH }}
        className="absolute rounded-xl border border-white/10 bg-neutral-900/95 p-0.5 shadow-2xl shadow-black/60 backdrop-blur-md"
      >
        {items.map((item) =>
          item.separator ? (
            <div key={item.id} role="separator" className="mx-2 my-1 h-px bg-white/10" />
          ) : (
            <button
              key={item.id}
              type="button"
              role="menuitem"
              disabled={item.disabled}
              onClick={() => {
                item.onClick?.();
                onClose();
              }}
              className={`flex h-8 w-full items-center gap-2 rounded-lg px-3 text-left text-sm transition disabled:cursor-not-allowed disabled:opacity-40 ${
                item.danger ? 'text-rose-400 hover:bg-rose-500/15' : 'text-neutral-200 hover:bg-white/10'
              }`}
            >
              {item.icon}
              <span className="truncate">{item.label}</span>
            </button>
          ),
        )}
      </div>
    </div>,
    document.body,
  );
}
