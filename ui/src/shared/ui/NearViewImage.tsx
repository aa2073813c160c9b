// A picture asked for only once it comes near the view. Below the fold, on a
// hidden tab or in a closed panel it costs only its box: WebKit fetches and
// decodes every <img> at once, `loading="lazy"` notwithstanding.
import { useEffect, useState, type ImgHTMLAttributes } from 'react';

/** How far ahead of its scroll area's view a picture starts loading: one view. */
const AHEAD = '100% 0px';

function scrollContainer(el: Element): Element | null {
  for (let p = el.parentElement; p; p = p.parentElement) {
    const style = getComputedStyle(p);
    if (/auto|scroll/.test(`${style.overflowY} ${style.overflowX}`)) return p;
  }
  return null;
}

/**
 * A ref for an element and whether it has come within one view of its
 * scroll area's visible part; stays true once it has. True at once where the
 * page has no IntersectionObserver.
 */
export function useNearView<T extends Element>(): [(el: T | null) => void, boolean] {
  const [el, setEl] = useState<T | null>(null);
  const [near, setNear] = useState(() => typeof IntersectionObserver === 'undefined');
  useEffect(() => {
    if (!el || near) return undefined;
    // The margin reaches only the root's edges, so the root is the scroll
    // area itself: with the window as root, the area's clip hides what is
    // just below it.
    const observer = new IntersectionObserver(
      (entries) => {
        if (entries.some((e) => e.isIntersecting)) setNear(true);
      },
      { root: scrollContainer(el), rootMargin: AHEAD },
    );
    observer.observe(el);
    return () => observer.disconnect();
  }, [el, near]);
  return [setEl, near];
}

/** An <img> whose box is held by an empty block of the same classes and style until it comes near the view. */
export function NearViewImage(props: ImgHTMLAttributes<HTMLImageElement>) {
  const [ref, near] = useNearView<HTMLSpanElement>();
  if (!near) return <span ref={ref} aria-hidden className={`block ${props.className ?? ''}`} style={props.style} data-image-waiting="" />;
  return <img {...props} />;
}
