import type { ReactNode } from 'react';

/** A surface's vertical scroller; the shell's scroll hint watches it by its class. */
export function ScrollArea({ children, className = '' }: { children: ReactNode; className?: string }) {
  return <div className={`m10-scroll-area h-full overflow-y-auto ${className}`}>{children}</div>;
}
