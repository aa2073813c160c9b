import { readFileSync } from 'node:fs';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { MAKER_LOGO_RATIO, MAKER_LOGO_URL } from '@/shared/brand';
import { logoBox, startBootSequence } from './bootSequence';

function box(el: HTMLElement, width: number) {
  el.getBoundingClientRect = () => ({ left: 10, top: 10, width, height: width / 4 }) as DOMRect;
}

describe('intro overlay', () => {
  let logo: HTMLImageElement;
  let surface: HTMLDivElement;
  beforeEach(() => {
    vi.useFakeTimers();
    document.body.innerHTML = '<div class="m10-shell-surface"></div>';
    surface = document.querySelector('.m10-shell-surface')!;
    logo = document.createElement('img');
    document.body.append(logo);
  });
  afterEach(() => vi.useRealTimers());

  it('gives up 7 s in when the wordmark never appears, and shows the shell', () => {
    const done = vi.fn();
    startBootSequence(() => logo, done);
    expect(surface.style.opacity).toBe('0');
    vi.advanceTimersByTime(6990);
    expect(done).not.toHaveBeenCalled();
    vi.advanceTimersByTime(40);
    expect(done).toHaveBeenCalledTimes(1);
    expect(surface.style.opacity).toBe('1');
    vi.advanceTimersByTime(5000);
    expect(done).toHaveBeenCalledTimes(1);
  });

  it('ends by 8 s even when the wordmark never gets a size', () => {
    const mark = document.createElement('img');
    mark.className = 'm10-hub-wordmark-image';
    document.body.append(mark);
    box(logo, 0);
    box(mark, 0);
    const done = vi.fn();
    startBootSequence(() => logo, done);
    vi.advanceTimersByTime(7990);
    expect(done).not.toHaveBeenCalled();
    vi.advanceTimersByTime(10);
    expect(done).toHaveBeenCalledTimes(1);
    expect(mark.style.visibility).toBe('');
  });

  it('holds the logo for 1.4 s, then flies it onto the wordmark and finishes', () => {
    const mark = document.createElement('img');
    mark.className = 'm10-hub-wordmark-image';
    document.body.append(mark);
    box(logo, 400);
    box(mark, 200);
    const done = vi.fn();
    startBootSequence(() => logo, done);
    vi.advanceTimersByTime(1000);
    expect(mark.style.visibility).toBe('hidden');
    vi.advanceTimersByTime(1000);
    expect(done).not.toHaveBeenCalled();
    vi.advanceTimersByTime(200);
    expect(done).toHaveBeenCalledTimes(1);
    expect(mark.style.visibility).toBe('');
  });

  it('cancelling stops every timer', () => {
    const done = vi.fn();
    const cancel = startBootSequence(() => logo, done);
    cancel();
    vi.advanceTimersByTime(10_000);
    expect(done).not.toHaveBeenCalled();
  });

  it.each([
    [1219, 950, { width: 620, height: (620 * 130) / 798, left: 299.5 }],
    [600, 400, { width: 468, height: (468 * 130) / 798, left: 66 }],
  ])('sizes the logo for a %i x %i window', (w, h, expected) => {
    const b = logoBox(w, h);
    expect(b.width).toBeCloseTo(expected.width);
    expect(b.height).toBeCloseTo(expected.height);
    expect(b.left).toBeCloseTo(expected.left);
    expect(b.top).toBeCloseTo((h - expected.height) / 2);
  });

  it('keeps the artwork in its own ratio from the box to the wordmark', () => {
    // The PNG's header holds its size; the box must share it.
    const png = readFileSync(`${process.cwd()}/public${MAKER_LOGO_URL}`);
    expect(png.readUInt32BE(16) / png.readUInt32BE(20)).toBeCloseTo(MAKER_LOGO_RATIO, 6);
    const b = logoBox(1219, 950);
    expect(b.width / b.height).toBeCloseTo(MAKER_LOGO_RATIO, 6);

    const mark = document.createElement('img');
    mark.className = 'm10-hub-wordmark-image';
    document.body.append(mark);
    logo.getBoundingClientRect = () => ({ left: 300, top: 400, width: 620, height: 620 / MAKER_LOGO_RATIO }) as DOMRect;
    mark.getBoundingClientRect = () => ({ left: 400, top: 100, width: 420, height: 420 / MAKER_LOGO_RATIO }) as DOMRect;
    const flights: string[] = [];
    logo.animate = ((frames: Keyframe[]) => {
      flights.push(String(frames[1].transform));
      return { cancel() {} } as Animation;
    }) as typeof logo.animate;
    startBootSequence(() => logo, () => undefined);
    vi.advanceTimersByTime(1500);
    const scale = 420 / 620;
    expect(flights).toEqual([`translate(100px, -300px) scale(${scale}, ${scale})`]);
  });
});
