/**
 * Resolves once the page has painted what it has just rendered, or after
 * 100 ms where no frames are drawn (a hidden window), so long work that
 * follows does not hold back the paint.
 */
export function afterNextPaint(): Promise<void> {
  return new Promise((done) => {
    const timer = setTimeout(done, 100);
    if (typeof requestAnimationFrame !== 'function') return;
    // A task queued from a frame callback runs after that frame is painted.
    requestAnimationFrame(() =>
      setTimeout(() => {
        clearTimeout(timer);
        done();
      }, 0),
    );
  });
}
