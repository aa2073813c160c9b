// Watches the current surface's scroll area to draw the hint at the bottom
// of the window while there is more to scroll.
import { useEffect, useState, type RefObject } from 'react';

const SLACK_PX = 4;
const NUDGE_MS = 640;

export interface ScrollHint {
  canScroll: boolean;
  atBottom: boolean;
  nudging: boolean;
}

export function measureScroll(el: { scrollHeight: number; clientHeight: number; scrollTop: number }) {
  const canScroll = el.scrollHeight - el.clientHeight > SLACK_PX;
  const atBottom = !canScroll || el.scrollHeight - el.clientHeight - el.scrollTop < SLACK_PX;
  return { canScroll, atBottom };
}

export function useScrollHint(surfaceRef: RefObject<HTMLElement | null>, rebuildKey: unknown): ScrollHint {
  const [hint, setHint] = useState<ScrollHint>({ canScroll: false, atBottom: true, nudging: false });

  useEffect(() => {
    // Every tab surface stays mounted: watch the current one's area only.
    const area = surfaceRef.current?.querySelector<HTMLElement>('.m10-surface-active .m10-scroll-area');
    if (!area) {
      setHint({ canScroll: false, atBottom: true, nudging: false });
      return undefined;
    }
    let nudgeTimer: ReturnType<typeof setTimeout> | undefined;
    const update = () => setHint((h) => ({ ...h, ...measureScroll(area) }));
    const onWheel = (event: WheelEvent) => {
      update();
      if (event.deltaY > 0 && measureScroll(area).atBottom && measureScroll(area).canScroll) {
        clearTimeout(nudgeTimer);
        setHint((h) => ({ ...h, nudging: true }));
        nudgeTimer = setTimeout(() => setHint((h) => ({ ...h, nudging: false })), NUDGE_MS);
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
  }, [surfaceRef, rebuildKey]);

  return hint;
}
