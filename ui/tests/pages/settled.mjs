// Page code (run in the page, as a function's text): resolves once what a
// picture of the page would catch mid-way has ended: web fonts and pictures
// are in, the animations and transitions with an end that run now have ended,
// every video shows its first frame, and two frames have painted. Screenshots
// wait on it instead of a fixed time.
export async function settled() {
  const frame = () => new Promise((r) => requestAnimationFrame(() => r()));
  await document.fonts.ready;
  const running = document
    .getAnimations()
    .filter((a) => a.playState === 'running' && a.effect?.getComputedTiming().endTime !== Infinity);
  await Promise.all(running.map((a) => a.finished.catch(() => {})));
  await Promise.all([...document.images].filter((i) => !i.complete).map((i) => i.decode().catch(() => {})));
  const loading = () => [...document.querySelectorAll('video')].some((v) => v.src && !v.error && v.readyState < 2);
  while (loading()) await frame();
  await frame();
  await frame();
  return true;
}
