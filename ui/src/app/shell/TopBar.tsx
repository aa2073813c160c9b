import type { ReactNode } from 'react';
import { MAKER_LOGO_URL } from '../../shared/brand';
import { DRAG_REGION } from '@/shared/window';

/** The bar along the top of the main window; its empty parts move the window. */
export function TopBar({ tabs, account, controls }: { tabs: ReactNode; account: ReactNode; controls: ReactNode }) {
  return (
    <header
      {...DRAG_REGION}
      className="relative z-40 flex h-16 shrink-0 items-center gap-4 border-b border-white/6 bg-gradient-to-b from-black/40 to-transparent px-5 select-none"
    >
      <img src={MAKER_LOGO_URL} alt="KIVO·TEK" draggable={false} className="pointer-events-none h-3.5 w-auto opacity-80" />
      <div className="flex flex-1 justify-center">{tabs}</div>
      {account}
      {controls}
    </header>
  );
}
