// The intro's timing: the maker's logo waits over the hidden shell until the
// Hub's wordmark is laid out, then flies onto it while the shell fades in.
// Whatever happens, the intro ends 8 s after it appeared.
import { MAKER_LOGO_RATIO } from '@/shared/brand';

export const WORDMARK_SELECTOR = '.m10-hub-wordmark-image';
export const SHELL_SURFACE_SELECTOR = '.m10-shell-surface';

const POLL_MS = 25;
const FIRST_POLL_MS = 30;
const GIVE_UP_MS = 7000;
const MIN_SHOW_MS = 1400;
const FLIGHT_MS = 600;
const FINISH_AFTER_FLIGHT_MS = 630;
const HARD_STOP_MS = 8000;

/** The logo's box for a window: centred, at most 620 px or 78 % wide, in the artwork's own ratio. */
export function logoBox(windowWidth: number, windowHeight: number) {
  const width = Math.min(620, windowWidth * 0.78);
  const height = width / MAKER_LOGO_RATIO;
  return { width, height, left: (windowWidth - width) / 2, top: (windowHeight - height) / 2 };
}

function animate(element: HTMLElement, frames: Keyframe[], options: KeyframeAnimationOptions): Animation | undefined {
  if (typeof element.animate !== 'function') return undefined;
  return element.animate(frames, options);
}

/** Runs the intro; returns the function that cancels it. */
export function startBootSequence(getLogo: () => HTMLElement | null, onDone: () => void): () => void {
  const started = performance.now();
  const timers = new Set<ReturnType<typeof setTimeout>>();
  const frames = new Set<number>();
  const animations: Animation[] = [];
  let hiddenWordmark: HTMLElement | null = null;
  let finished = false;

  const later = (ms: number, run: () => void) => {
    const id = setTimeout(() => {
      timers.delete(id);
      run();
    }, ms);
    timers.add(id);
  };
  const nextFrame = (run: () => void) => {
    const id = requestAnimationFrame(() => {
      frames.delete(id);
      run();
    });
    frames.add(id);
  };
  const surface = () => document.querySelector<HTMLElement>(SHELL_SURFACE_SELECTOR);
  const wordmark = () => document.querySelector<HTMLElement>(WORDMARK_SELECTOR);
  const holdShell = () => {
    const mark = wordmark();
    if (mark) {
      mark.style.visibility = 'hidden';
      hiddenWordmark = mark;
    }
    const shell = surface();
    if (shell) shell.style.opacity = '0';
  };

  const cancelAll = () => {
    for (const id of timers) clearTimeout(id);
    for (const id of frames) cancelAnimationFrame(id);
    timers.clear();
    frames.clear();
    for (const a of animations.splice(0)) a.cancel();
  };

  const finish = () => {
    if (finished) return;
    finished = true;
    cancelAll();
    const shell = surface();
    if (shell) shell.style.opacity = '1';
    (wordmark() ?? hiddenWordmark)?.style.removeProperty('visibility');
    onDone();
  };

  const fly = () => {
    const logo = getLogo();
    const mark = wordmark();
    const shell = surface();
    if (!logo || !mark || !shell) {
      later(POLL_MS, check);
      return;
    }
    const from = logo.getBoundingClientRect();
    const to = mark.getBoundingClientRect();
    if (from.width < 1 || to.width < 1) {
      later(POLL_MS, check);
      return;
    }
    const dx = to.left - from.left;
    const dy = to.top - from.top;
    // One scale for both axes: the logo and the wordmark share the artwork's
    // ratio, and scaling them apart would squash it on the way.
    const scale = to.width / from.width;
    const fade = animate(shell, [{ opacity: 0 }, { opacity: 1 }], { duration: FLIGHT_MS, easing: 'ease-out', fill: 'forwards' });
    const flight = animate(
      logo,
      [
        { transform: 'translate(0px, 0px) scale(1, 1)', opacity: 0.95, filter: 'drop-shadow(0 18px 40px rgba(0,0,0,0.55))' },
        { transform: `translate(${dx}px, ${dy}px) scale(${scale}, ${scale})`, opacity: 0.9, filter: 'drop-shadow(0 4px 8px rgba(0,0,0,0.3))' },
      ],
      { duration: FLIGHT_MS, easing: 'cubic-bezier(0.4, 0, 0.2, 1)', fill: 'forwards' },
    );
    for (const a of [fade, flight]) if (a) animations.push(a);
    later(FINISH_AFTER_FLIGHT_MS, finish);
  };

  function check() {
    const elapsed = performance.now() - started;
    holdShell();
    if (!getLogo() || !wordmark() || !surface()) {
      if (elapsed >= GIVE_UP_MS) finish();
      else later(POLL_MS, check);
      return;
    }
    if (elapsed < MIN_SHOW_MS) {
      later(Math.min(POLL_MS, MIN_SHOW_MS - elapsed), check);
      return;
    }
    nextFrame(fly);
  }

  holdShell();
  later(FIRST_POLL_MS, check);
  later(HARD_STOP_MS, finish);
  return () => {
    finished = true;
    cancelAll();
  };
}
