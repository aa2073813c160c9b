import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { SPIN_STEP_MS, startSpinTicker } from './spinTicker';

describe('startSpinTicker', () => {
  let stop: () => void = () => undefined;
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => {
    stop();
    vi.useRealTimers();
    document.body.innerHTML = '';
  });

  it('turns every turning mark an eighth at each step, and only those', () => {
    document.body.innerHTML = '<span class="animate-spin"></span><svg class="animate-spin"></svg><span class="still"></span>';
    stop = startSpinTicker();
    const [ring, icon] = document.querySelectorAll<HTMLElement | SVGElement>('.animate-spin');
    vi.advanceTimersByTime(SPIN_STEP_MS);
    expect([ring.style.rotate, icon.style.rotate]).toEqual(['45deg', '45deg']);
    vi.advanceTimersByTime(SPIN_STEP_MS * 7);
    expect(ring.style.rotate).toBe('0deg');
    expect(document.querySelector<HTMLElement>('.still')!.style.rotate).toBe('');
  });

  it('stops turning once stopped', () => {
    document.body.innerHTML = '<span class="animate-spin"></span>';
    stop = startSpinTicker();
    stop();
    vi.advanceTimersByTime(SPIN_STEP_MS * 3);
    expect(document.querySelector<HTMLElement>('.animate-spin')!.style.rotate).toBe('');
  });
});
