import { act, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { STORY_ROTATE_MS, useStoryRotation } from './useStoryRotation';

afterEach(() => vi.useRealTimers());

const advance = (ms: number) => act(() => vi.advanceTimersByTime(ms));

// The rotation of the Hub's stage (a jump restarts the period) and of the
// Market's rail (the period runs on): both turn only while someone can see them.
describe('useStoryRotation', () => {
  it('never turns with one story', () => {
    vi.useFakeTimers();
    const { result } = renderHook(() => useStoryRotation(1));
    advance(STORY_ROTATE_MS * 3);
    expect(result.current.current).toBe(0);
  });

  it.each([true, false])(
    'restartOnJump %s: holds still while the window is hidden or the rotation paused, and resumes with a full period',
    (restartOnJump) => {
      vi.useFakeTimers();
      let state: DocumentVisibilityState = 'visible';
      const spy = vi.spyOn(document, 'visibilityState', 'get').mockImplementation(() => state);
      const setVisibility = (next: DocumentVisibilityState) => {
        state = next;
        act(() => void document.dispatchEvent(new Event('visibilitychange')));
      };
      const { result, rerender } = renderHook(({ paused }) => useStoryRotation(3, { restartOnJump, paused }), {
        initialProps: { paused: false },
      });
      const shown = () => result.current.current;
      advance(STORY_ROTATE_MS - 1000);
      setVisibility('hidden');
      advance(STORY_ROTATE_MS * 5);
      expect(shown()).toBe(0);
      setVisibility('visible');
      advance(STORY_ROTATE_MS - 1);
      expect(shown()).toBe(0);
      advance(1);
      expect(shown()).toBe(1);

      rerender({ paused: true });
      advance(STORY_ROTATE_MS * 5);
      expect(shown()).toBe(1);
      rerender({ paused: false });
      advance(STORY_ROTATE_MS - 1);
      expect(shown()).toBe(1);
      advance(1);
      expect(shown()).toBe(2);
      spy.mockRestore();
    },
  );

  // A jump 6 s into a period: the next turn comes a full period after the
  // jump, or when the running period ends.
  it.each([
    [true, STORY_ROTATE_MS],
    [false, STORY_ROTATE_MS - 6000],
  ])('restartOnJump %s: a jump shows its story at once, pulses it for 260 ms and turns on after %i ms', (restartOnJump, next) => {
    vi.useFakeTimers();
    const { result } = renderHook(() => useStoryRotation(3, { restartOnJump }));
    advance(6000);
    act(() => result.current.jump(2));
    expect(result.current).toMatchObject({ current: 2, pulsing: 2 });
    advance(260);
    expect(result.current.pulsing).toBeNull();
    advance(next - 261);
    expect(result.current.current).toBe(2);
    advance(1);
    expect(result.current.current).toBe(0);
  });
});
