// Menus and pickers that hang from a button are drawn above everything, in a
// layer of the document's body placed from the button: a card or a scrolling
// panel that clips its content cannot cut them off, and they stay inside the
// window.
import { useCallback, useEffect, useLayoutEffect, useState, type CSSProperties, type ReactNode, type RefObject } from 'react';
import { createPortal } from 'react-dom';

const EDGE = 8;

export interface FloatingPlacement {
  /** Distance below the anchor's bottom edge. */
  gap: number;
  /** "start": left edges line up; "end": right edges line up. */
  align?: 'start' | 'end';
  /** The top is at most the window's height less this (a picker's fixed rule). */
  maxTopFromBottom?: number;
}

interface Box {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

/** Where a floating box of `size` goes below `anchor`, kept inside the window with an 8 px edge. */
export function placeFloating(
  anchor: Box,
  size: { width: number; height: number },
  viewport: { width: number; height: number },
  { gap, align = 'start', maxTopFromBottom }: FloatingPlacement,
): { left: number; top: number } {
  let top = anchor.bottom + gap;
  if (maxTopFromBottom !== undefined) top = Math.min(top, viewport.height - maxTopFromBottom);
  top = Math.max(EDGE, Math.min(top, viewport.height - size.height - EDGE));
  let left = align === 'end' ? anchor.right - size.width : anchor.left;
  left = Math.max(EDGE, Math.min(left, viewport.width - size.width - EDGE));
  return { left, top };
}

interface FloatingLayerProps {
  anchorRef: RefObject<HTMLElement | null>;
  /** The positioned element, for the caller's own checks (presses inside, keys). */
  layerRef: RefObject<HTMLDivElement>;
  placement: FloatingPlacement;
  /** At least as wide as the anchor. */
  matchWidth?: boolean;
  className?: string;
  children: ReactNode;
}

export function FloatingLayer({ anchorRef, layerRef, placement, matchWidth = false, className = '', children }: FloatingLayerProps) {
  const [style, setStyle] = useState<CSSProperties>({ left: 0, top: 0, visibility: 'hidden' });
  const { gap, align, maxTopFromBottom } = placement;

  const place = useCallback(() => {
    const anchor = anchorRef.current;
    const layer = layerRef.current;
    if (!anchor || !layer) return false;
    const rect = anchor.getBoundingClientRect();
    const minWidth = matchWidth ? rect.width : undefined;
    if (minWidth !== undefined) layer.style.minWidth = `${minWidth}px`;
    const at = placeFloating(
      rect,
      { width: layer.offsetWidth, height: layer.offsetHeight },
      { width: window.innerWidth, height: window.innerHeight },
      { gap, align, maxTopFromBottom },
    );
    setStyle({ ...at, minWidth });
    return true;
  }, [anchorRef, layerRef, matchWidth, gap, align, maxTopFromBottom]);

  // Placed before the first paint, and again whenever the window or anything scrolling under it moves.
  const [waiting, setWaiting] = useState(false);
  useLayoutEffect(() => {
    // A menu open from its first render runs this before its button's element is attached.
    if (!place()) setWaiting(true);
    const again = () => void place();
    window.addEventListener('resize', again);
    window.addEventListener('scroll', again, true);
    return () => {
      window.removeEventListener('resize', again);
      window.removeEventListener('scroll', again, true);
    };
  }, [place]);
  useEffect(() => {
    if (waiting && place()) setWaiting(false);
  }, [waiting, place]);

  return createPortal(
    <div ref={layerRef} data-floating="" style={style} className={`fixed z-[10000] ${className}`}>
      {children}
    </div>,
    document.body,
  );
}
