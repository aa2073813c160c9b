// The preset menu: heading, the names in the user's order (active one
// marked) with grip, rename and two-click delete, and the add item.
import { Check, GripVertical, Pencil, Plus } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { InlineNameInput } from '@/shared/ui';
import { kt } from '../i18n/panelDict';
import { dropPosition, moveItem } from '../lib/presetOrder';
import { TwoStepDelete, type TwoStepState } from '../lib/twoStepDelete';
import { DeleteControl } from './DeleteControl';
import { NAME_FIELD_LOOK } from './nameFieldLook';

interface PresetMenuProps {
  names: string[];
  activePreset: string;
  busy: boolean;
  onLoad: (name: string) => void;
  onAdd: (name: string) => void;
  onRename: (oldName: string, newName: string) => void;
  onRequestDelete: (name: string) => void;
  onReorder: (order: string[]) => void;
}

function useTwoStep() {
  const [state, setState] = useState<TwoStepState<string>>({ pending: null, armed: false });
  const [machine] = useState(() => new TwoStepDelete<string>(setState));
  useEffect(() => () => machine.dispose(), [machine]);
  return { state, click: (name: string) => machine.click(name) };
}

export function PresetMenu({ names, activePreset, busy, onLoad, onAdd, onRename, onRequestDelete, onReorder }: PresetMenuProps) {
  const [renaming, setRenaming] = useState<string | null>(null);
  const [adding, setAdding] = useState(false);
  const [drag, setDragState] = useState<{ from: number; drop: number } | null>(null);
  const dragRef = useRef(drag);
  const setDrag = (next: { from: number; drop: number } | null) => {
    dragRef.current = next;
    setDragState(next);
  };
  const itemRefs = useRef<(HTMLLIElement | null)[]>([]);
  const listRef = useRef<HTMLUListElement>(null);
  const deletion = useTwoStep();

  useEffect(() => {
    if (!drag) return undefined;
    const middles = () =>
      itemRefs.current.slice(0, names.length).map((el) => {
        const r = el?.getBoundingClientRect();
        return r ? r.top + r.height / 2 : Number.POSITIVE_INFINITY;
      });
    const onMove = (event: MouseEvent) => {
      const d = dragRef.current;
      if (d) setDrag({ ...d, drop: dropPosition(middles(), event.clientY) });
    };
    const onUp = () => {
      const d = dragRef.current;
      setDrag(null);
      if (d && d.drop !== d.from) onReorder(moveItem(names, d.from, d.drop));
    };
    window.addEventListener('mousemove', onMove);
    window.addEventListener('mouseup', onUp);
    return () => {
      window.removeEventListener('mousemove', onMove);
      window.removeEventListener('mouseup', onUp);
    };
  }, [drag !== null, names, onReorder]); // eslint-disable-line react-hooks/exhaustive-deps

  // Where the drop line goes: above the item at the drop position, or below the last.
  const lineTop = (() => {
    if (!drag || !listRef.current) return null;
    const base = listRef.current.getBoundingClientRect().top;
    const el = itemRefs.current[Math.min(drag.drop, names.length - 1)];
    if (!el) return null;
    const r = el.getBoundingClientRect();
    return (drag.drop >= names.length ? r.bottom : r.top) - base;
  })();

  return (
    <div
      role="menu"
      data-testid="preset-menu"
      className="absolute top-full right-0 z-30 mt-1.5 w-72 rounded-xl border border-white/10 bg-neutral-900/95 p-1.5 shadow-2xl backdrop-blur"
    >
      <p className="px-2.5 pt-1 pb-1.5 text-[11px] tracking-wider text-neutral-500 uppercase">{kt('presets')}</p>
      {names.length === 0 && <p className="px-2.5 py-2 text-sm text-neutral-500">{kt('noPreset')}</p>}
      <ul ref={listRef} className="relative max-h-80 overflow-y-auto">
        {names.map((name, index) => {
          const active = name === activePreset;
          return (
            <li
              key={name}
              ref={(el) => {
                itemRefs.current[index] = el;
              }}
              data-testid="preset-item"
              data-name={name}
              data-active={active}
              className={`group flex items-center gap-1 rounded-lg px-1 py-1 ${active ? 'bg-amber-300/10' : 'hover:bg-white/5'} ${drag?.from === index ? 'opacity-50' : ''}`}
            >
              <span
                title={kt('dragToReorder')}
                onMouseDown={(event) => {
                  event.preventDefault();
                  setDrag({ from: index, drop: index });
                }}
                className="cursor-grab text-neutral-600 hover:text-neutral-300"
                data-testid="preset-grip"
              >
                <GripVertical className="h-4 w-4" />
              </span>
              {renaming === name ? (
                <InlineNameInput
                  initial={name}
                  className={`flex-1 ${NAME_FIELD_LOOK}`}
                  onDone={(text) => {
                    setRenaming(null);
                    if (text && text !== name) onRename(name, text);
                  }}
                />
              ) : (
                <button
                  type="button"
                  role="menuitem"
                  disabled={busy}
                  onClick={() => onLoad(name)}
                  className={`flex min-w-0 flex-1 items-center gap-1.5 truncate text-left text-sm ${active ? 'font-semibold text-amber-100' : 'text-neutral-200'}`}
                  title={name}
                >
                  <span className="w-3.5 shrink-0">{active && <Check className="h-3.5 w-3.5" />}</span>
                  <span className="truncate">{name}</span>
                </button>
              )}
              <button
                type="button"
                title={kt('renamePreset')}
                aria-label={`${kt('renamePreset')} ${name}`}
                disabled={busy}
                onClick={() => setRenaming(name)}
                className="flex h-6 w-6 shrink-0 items-center justify-center rounded-md text-neutral-500 hover:bg-white/10 hover:text-neutral-200"
              >
                <Pencil className="h-3.5 w-3.5" />
              </button>
              <DeleteControl
                testId="preset-delete"
                pending={deletion.state.pending === name}
                armed={deletion.state.pending === name && deletion.state.armed}
                idleTitle={kt('deletePreset')}
                onClick={() => {
                  if (deletion.click(name)) onRequestDelete(name);
                }}
              />
            </li>
          );
        })}
        {lineTop !== null && <li aria-hidden className="pointer-events-none absolute right-1 left-1 h-0.5 rounded bg-amber-300" style={{ top: lineTop - 1 }} />}
      </ul>
      <div className="mt-1 border-t border-white/5 pt-1">
        {adding ? (
          <div className="px-1 py-1">
            <InlineNameInput
              initial=""
              placeholder={kt('presetNamePlaceholder')}
              className={`w-full ${NAME_FIELD_LOOK}`}
              focusDelayMs={10}
              onDone={(text) => {
                setAdding(false);
                if (text) onAdd(text);
              }}
            />
          </div>
        ) : (
          <button
            type="button"
            role="menuitem"
            disabled={busy}
            onClick={() => setAdding(true)}
            className="flex w-full items-center gap-1.5 rounded-lg px-2.5 py-1.5 text-left text-sm text-amber-200 hover:bg-white/5"
          >
            <Plus className="h-3.5 w-3.5" />
            {kt('addPreset')}
          </button>
        )}
      </div>
    </div>
  );
}
