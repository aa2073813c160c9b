import { useEffect, useRef, useState } from 'react';
import { t, useLang } from '../../shared/i18n';
import { TABS, type TabId } from './tabs';

const MAIN_TABS = TABS.filter((tab) => tab.id !== 'node');
const NODE_TAB = TABS.find((tab) => tab.id === 'node')!;

// Sections of the KORVA+ panel that are on their way.
const UPCOMING_NODE_SECTIONS = ['Look sync', 'Remote panel'];
const HOVER_OPEN_MS = 1000;

function TabButton({ id, label, active, onSelect }: { id: TabId; label: string; active: boolean; onSelect: (id: TabId) => void }) {
  return (
    <button
      type="button"
      role="tab"
      aria-selected={active}
      data-tab={id}
      onClick={() => onSelect(id)}
      className={`relative rounded-full px-4 py-1.5 text-sm font-medium tracking-wide transition ${
        active ? 'bg-white/12 text-white shadow-inner shadow-white/5' : 'text-neutral-400 hover:bg-white/5 hover:text-neutral-100'
      }`}
    >
      {label}
      {active && <span className="absolute inset-x-4 -bottom-1 h-0.5 rounded-full bg-amber-300" aria-hidden />}
    </button>
  );
}

export function TabBar({ current, onSelect }: { current: TabId; onSelect: (id: TabId) => void }) {
  useLang();
  const [menuOpen, setMenuOpen] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout>>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);

  return (
    <div className="flex items-center gap-3">
      <div role="tablist" aria-label="Sections" className="flex items-center gap-1 rounded-full border border-white/8 bg-black/20 p-1">
        {MAIN_TABS.map((tab) => (
          <TabButton key={tab.id} id={tab.id} label={t(tab.labelKey)} active={current === tab.id} onSelect={onSelect} />
        ))}
      </div>
      <div
        className="relative rounded-full border border-white/8 bg-black/20 p-1"
        role="tablist"
        aria-label="KORVA+"
        onMouseEnter={() => {
          clearTimeout(timer.current);
          timer.current = setTimeout(() => setMenuOpen(true), HOVER_OPEN_MS);
        }}
        onMouseLeave={() => {
          clearTimeout(timer.current);
          setMenuOpen(false);
        }}
      >
        <TabButton id={NODE_TAB.id} label={t(NODE_TAB.labelKey)} active={current === NODE_TAB.id} onSelect={onSelect} />
        {menuOpen && (
          <div
            role="menu"
            aria-label="KORVA+"
            className="absolute top-full left-0 z-50 mt-2 w-56 rounded-xl border border-white/10 bg-neutral-900/95 p-1 shadow-2xl shadow-black/60 backdrop-blur-md"
          >
            {UPCOMING_NODE_SECTIONS.map((name) => (
              <div
                key={name}
                role="menuitem"
                aria-disabled="true"
                className="flex items-center justify-between rounded-lg px-3 py-2 text-sm text-neutral-500"
              >
                <span>{name}</span>
                <span className="rounded-full bg-white/5 px-2 py-0.5 text-[10px] uppercase tracking-wider text-neutral-400">
                  {t('common.soon')}
                </span>
              </div>
            ))}
          </div>
        )}
      </div>
    </div>
  );
}
