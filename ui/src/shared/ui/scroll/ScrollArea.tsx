import { useRef, type ReactNode } from 'react';
import { ScrollHintBar } from './ScrollHintBar';
import { useScrollHint } from './useScrollHint';

interface ScrollAreaProps {
  children: ReactNode;
  className?: string;
  /** Draws its own "more below" hint; the main window's tabs leave this to the shell. */
  hint?: boolean;
  /** A value that changes when the content is rebuilt, so the hint measures again. */
  hintKey?: unknown;
}

/** A vertical scroller; the shell's scroll hint finds it by its class. */
export function ScrollArea({ children, className = '', hint = false, hintKey }: ScrollAreaProps) {
  const areaRef = useRef<HTMLDivElement>(null);
  const scrollHint = useScrollHint(() => (hint ? areaRef.current : null), `${hint}:${String(hintKey)}`);
  const area = (
    <div ref={areaRef} className={`m10-scroll-area h-full overflow-y-auto ${className}`}>
      {children}
    </div>
  );
  if (!hint) return area;
  return (
    <div className="relative h-full">
      {area}
      <ScrollHintBar hint={scrollHint} />
    </div>
  );
}
