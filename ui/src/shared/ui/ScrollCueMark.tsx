import { ChevronDown } from 'lucide-react';
import type { ScrollCue } from '../lib/useScrollCue';

/** The small marker at the bottom of a scroll area while there is more to scroll. */
export function ScrollCueMark({ cue, className = '' }: { cue: ScrollCue; className?: string }) {
  if (!cue.canScroll) return null;
  return (
    <div
      aria-hidden
      data-at-bottom={cue.atBottom}
      data-nudging={cue.nudging || undefined}
      className={`pointer-events-none absolute bottom-3 left-1/2 -translate-x-1/2 rounded-full border border-white/10 bg-black/45 p-1 text-neutral-400 backdrop-blur transition ${
        cue.atBottom ? 'opacity-30' : 'opacity-90'
      } ${cue.nudging ? 'translate-y-1' : ''} ${className}`}
    >
      <ChevronDown className="h-4 w-4" />
    </div>
  );
}
