// Page code (run in the page, as a function's text): resolves once what a
// picture of the page would catch mid-way has ended: web fonts and pictures
// are in, the CSS transitions running now (cross-fades, a choice's colour)
// have ended or stopped, and two frames have painted. Keyframe animations are
// left alone: spinners never end, and a story's countdown outlives a toast.
// Screenshots wait on it instead of a fixed time.
export async function settled() {
  const frame = () => new Promise((r) => requestAnimationFrame(() => r()));
  await document.fonts.ready;
  await Promise.all([...document.images].filter((i) => !i.complete).map((i) => i.decode().catch(() => {})));
  const moving = document.getAnimations().filter((a) => a instanceof CSSTransition && a.playState === 'running');
  while (moving.some((a) => a.playState === 'running')) await frame();
  await frame();
  await frame();
  return true;
}
