import { useEffect, useState } from 'react';
import { useDocumentVisible } from '@/shared/lib/documentVisible';

export const STORY_ROTATE_MS = 10_000;
const PULSE_MS = 260;

/**
 * A rotation over `count` stories: the shown index advances every period
 * while there are two or more; `jump` shows one at once and pulses its dot.
 * With `restartOnJump` a jump starts the period again (the shown story gets
 * a full one); without, the period runs on. While `paused` or while the window
 * is hidden nothing advances (nobody would see the turn), and on resuming the
 * shown story gets a full period, not a catch-up.
 */
export function useStoryRotation(count: number, { restartOnJump = false, periodMs = STORY_ROTATE_MS, paused = false } = {}) {
  const [index, setIndex] = useState(0);
  const [pulsing, setPulsing] = useState<number | null>(null);
  const current = count ? Math.min(index, count - 1) : 0;
  const visible = useDocumentVisible();
  const still = paused || !visible;

  // Keyed on the shown index when a jump restarts the period, else on the count only.
  const periodKey = restartOnJump ? current : -1;
  useEffect(() => {
    if (count < 2 || still) return undefined;
    const timer = setInterval(() => setIndex((i) => (Math.min(i, count - 1) + 1) % count), periodMs);
    return () => clearInterval(timer);
  }, [count, periodMs, periodKey, still]);

  useEffect(() => {
    if (pulsing === null) return undefined;
    const timer = setTimeout(() => setPulsing(null), PULSE_MS);
    return () => clearTimeout(timer);
  }, [pulsing]);

  const jump = (i: number) => {
    setIndex(i);
    setPulsing(i);
  };
  return { current, pulsing, jump };
}
