import { useEffect, useRef, useState } from 'react';

const PAGE = 60;

/**
 * How many of a long list to draw: a page at first and another each time the
 * sentinel scrolls into view, so a large catalogue paints as fast as a small one.
 * Starts over when `resetKey` changes (a new search or filter).
 */
export function useRevealed(total: number, resetKey: string) {
  const [count, setCount] = useState(PAGE);
  const sentinel = useRef<HTMLDivElement>(null);
  useEffect(() => setCount(PAGE), [resetKey]);
  useEffect(() => {
    const node = sentinel.current;
    if (!node || count >= total || typeof IntersectionObserver === 'undefined') return undefined;
    const observer = new IntersectionObserver((entries) => {
      if (entries.some((e) => e.isIntersecting)) setCount((c) => c + PAGE);
    }, { rootMargin: '600px' });
    observer.observe(node);
    return () => observer.disconnect();
  }, [count, total]);
  return { count, sentinel };
}
