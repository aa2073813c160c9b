// Watches a scroll area for the cue drawn while there is more to scroll: it
// can scroll when its content is more than 4 px taller than its box, and is
// at the bottom when less than 4 px remain; a downward wheel turn at the
// bottom plays a short nudge.
import { useEffect, useState } from 'react';

const SLACK_PX = 4;
export const NUDGE_MS = 640;

export interface ScrollCue {
  canScroll: boolean;
  atBottom: boolean;
  nudging: boolean;
}

export const NO_SCROLL_CUE: ScrollCue = { canScroll: false, atBottom: true, nudging: false };

export function measureScroll(el: { scrollHeight: number; clientHeight: number; scrollTop: number }) {
  const canScroll = el.scrollHeight - el.clientHeight > SLACK_PX;
  const atBottom = !canScroll || el.scrollHeight - el.clientHeight - el.scrollTop < SLACK_PX;
  return { canScroll, atBottom };
}

/**
 * The cue of the area that `findArea` gives; measured on scroll, wheel,
 * window resize and size changes of the area and its first child. The watch
 * is rebuilt whenever `rebuildKey` changes.
 */
export function useScrollCue(findArea: () => HTMLElement | null | undefined, rebuildKey: unknown): ScrollCue {
  const [cue, setCue] = useState<ScrollCue>(NO_SCROLL_CUE);

  useEffect(() => {
    const area = findArea();
    if (!area) {
      setCue(NO_SCROLL_CUE);
      return undefined;
    }
    let nudgeTimer: ReturnType<typeof setTimeout> | undefined;
    const update = () =>
      setCue((c) => {
        const next = measureScroll(area);
        return next.canScroll === c.canScroll && next.atBottom === c.atBottom ? c : { ...c, ...next };
      });
    const onWheel = (event: WheelEvent) => {
      update();
      const now = measureScroll(area);
      if (event.deltaY > 0 && now.canScroll && now.atBottom) {
        clearTimeout(nudgeTimer);
        setCue((c) => ({ ...c, nudging: true }));
        nudgeTimer = setTimeout(() => setCue((c) => ({ ...c, nudging: false })), NUDGE_MS);
      }
    };
    update();
    area.addEventListener('scroll', update, { passive: true });
    area.addEventListener('wheel', onWheel, { passive: true });
    window.addEventListener('resize', update);
    const observer = typeof ResizeObserver === 'function' ? new ResizeObserver(update) : undefined;
    observer?.observe(area);
    if (area.firstElementChild) observer?.observe(area.firstElementChild);
    return () => {
      clearTimeout(nudgeTimer);
      area.removeEventListener('scroll', update);
      area.removeEventListener('wheel', onWheel);
      window.removeEventListener('resize', update);
      observer?.disconnect();
    };
    // findArea is read when the watch is (re)built, keyed by rebuildKey.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [rebuildKey]);

  return cue;
}
