import { useCallback, useEffect, useRef, useState } from 'react';
import { t, useLang } from '@/shared/i18n';
import { Badge, DropdownMenu, type DropdownItem } from '@/shared/ui';
import { TABS, type TabId } from './tabs';

const MAIN_TABS = TABS.filter((tab) => tab.id !== 'node');
const NODE_TAB = TABS.find((tab) => tab.id === 'node')!;

// Sections of the KORVA+ panel that are on their way (dictionary keys).
const UPCOMING_NODE_SECTIONS = ['shell.lookSync', 'shell.remotePanel'];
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
  const nodeGroupRef = useRef<HTMLDivElement>(null);
  useEffect(() => () => clearTimeout(timer.current), []);
  const closeMenu = useCallback(() => setMenuOpen(false), []);
  const upcoming: DropdownItem[] = UPCOMING_NODE_SECTIONS.map((key) => ({
    id: key,
    label: t(key),
    disabled: true,
    badge: <Badge>{t('common.soon')}</Badge>,
  }));

  return (
    <div className="flex items-center gap-3">
      <div role="tablist" aria-label={t('shell.sections')} className="flex items-center gap-1 rounded-full border border-white/8 bg-black/20 p-1">
        {MAIN_TABS.map((tab) => (
          <TabButton key={tab.id} id={tab.id} label={t(tab.labelKey)} active={current === tab.id} onSelect={onSelect} />
        ))}
      </div>
      <div
        ref={nodeGroupRef}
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
        <DropdownMenu open={menuOpen} onClose={closeMenu} label="KORVA+" items={upcoming} anchorRef={nodeGroupRef} className="w-56" />
      </div>
    </div>
  );
}
