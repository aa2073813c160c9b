/** How often, and how far, a turning mark turns. */
export const SPIN_STEP_MS = 250;
export const SPIN_STEP_DEG = 45;

/**
 * Turns every turning mark (`.animate-spin`) an eighth of a turn four times a
 * second. A running CSS animation makes WebKit composite the whole window at
 * every frame, about half a core where it paints on the CPU; four steps a
 * second cost a few per cent. Returns the stop.
 */
export function startSpinTicker(doc: Document = document): () => void {
  let step = 0;
  const timer = setInterval(() => {
    if (doc.hidden) return;
    const marks = doc.querySelectorAll<HTMLElement | SVGElement>('.animate-spin');
    if (marks.length === 0) return;
    step = (step + 1) % (360 / SPIN_STEP_DEG);
    const angle = `${step * SPIN_STEP_DEG}deg`;
    for (const mark of marks) mark.style.rotate = angle;
  }, SPIN_STEP_MS);
  return () => clearInterval(timer);
}
