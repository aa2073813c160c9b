import { useEffect, useRef, useState } from 'react';

const PAGE = 60;

/**
 * How many of a long list to draw: a page at first and another each time the
 * sentinel scrolls into view, so a large catalogue paints as fast as a small one.
 * Starts over when `resetKey` changes (a new search or filter), in the same
 * render.
 */
export function useRevealed(total: number, resetKey: string) {
  const [revealed, setRevealed] = useState({ key: resetKey, count: PAGE });
  const count = revealed.key === resetKey ? revealed.count : PAGE;
  const sentinel = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const node = sentinel.current;
    if (!node || count >= total || typeof IntersectionObserver === 'undefined') return undefined;
    const observer = new IntersectionObserver((entries) => {
      if (entries.some((e) => e.isIntersecting)) setRevealed({ key: resetKey, count: count + PAGE });
    }, { rootMargin: '600px' });
    observer.observe(node);
    return () => observer.disconnect();
  }, [count, total, resetKey]);
  return { count, sentinel };
}
