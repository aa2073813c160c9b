// Watches a scroll area to draw the hint at its bottom while there is more
// to scroll. The area is looked up again whenever the rebuild key changes
// (the shell's tabs stay mounted, so it watches the current tab's area).
import { useEffect, useRef, useState } from 'react';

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

export function useScrollHint(findArea: () => HTMLElement | null | undefined, rebuildKey: unknown): ScrollHint {
  const [hint, setHint] = useState<ScrollHint>({ canScroll: false, atBottom: true, nudging: false });
  const find = useRef(findArea);
  find.current = findArea;

  useEffect(() => {
    const area = find.current();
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
  }, [rebuildKey]);

  return hint;
}
