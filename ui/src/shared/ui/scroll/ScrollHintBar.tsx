import { ChevronDown } from 'lucide-react';
import type { ScrollHint } from './useScrollHint';

/**
 * A small marker at the bottom of the window while the surface scrolls
 * further; `className` places it (default: 12 px above its box's bottom).
 */
export function ScrollHintBar({ hint, className = 'bottom-3' }: { hint: ScrollHint; className?: string }) {
  if (!hint.canScroll) return null;
  return (
    <div
      aria-hidden
      data-at-bottom={hint.atBottom}
      data-testid="scroll-cue"
      className={`pointer-events-none absolute ${className} left-1/2 -translate-x-1/2 rounded-full border border-white/10 bg-black/40 p-1 text-neutral-400 backdrop-blur transition ${
        hint.atBottom ? 'opacity-30' : 'opacity-90'
      } ${hint.nudging ? 'translate-y-1' : ''}`}
    >
      <ChevronDown className="h-4 w-4" />
    </div>
  );
}
