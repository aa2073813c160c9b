// Keyboard and focus behaviour of a full-window modal layer: focus moves in
// and back out, Escape closes, Tab wraps, and only a click that both starts
// and ends on the backdrop closes.
import { useCallback, useEffect, useRef, type MouseEvent as ReactMouseEvent } from 'react';

const FOCUSABLE =
  'button:not([disabled]), [href], input:not([disabled]), select:not([disabled]), textarea:not([disabled]), [tabindex]:not([tabindex="-1"])';

export function focusableIn(root: HTMLElement): HTMLElement[] {
  return Array.from(root.querySelectorAll<HTMLElement>(FOCUSABLE));
}

export function useModalLayer<T extends HTMLElement = HTMLDivElement>(open: boolean, onClose: () => void) {
  const layerRef = useRef<T>(null);
  const closeRef = useRef(onClose);
  closeRef.current = onClose;
  const pressedOnBackdrop = useRef(false);

  useEffect(() => {
    if (!open) return undefined;
    const previous = document.activeElement as HTMLElement | null;
    const frame = requestAnimationFrame(() => {
      // A frame can come late on a busy machine: a field the user already
      // chose inside the layer keeps the focus.
      const layer = layerRef.current;
      if (layer && !layer.contains(document.activeElement)) focusableIn(layer)[0]?.focus();
    });

    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === 'Escape') {
        closeRef.current();
        return;
      }
      const layer = layerRef.current;
      if (event.key !== 'Tab' || !layer) return;
      const items = focusableIn(layer);
      if (items.length === 0) return;
      const first = items[0];
      const last = items[items.length - 1];
      if (event.shiftKey && document.activeElement === first) {
        event.preventDefault();
        last.focus();
      } else if (!event.shiftKey && document.activeElement === last) {
        event.preventDefault();
        first.focus();
      }
    };
    const onPointerDown = (event: MouseEvent) => {
      pressedOnBackdrop.current = event.target === layerRef.current;
    };

    document.addEventListener('keydown', onKeyDown);
    document.addEventListener('mousedown', onPointerDown, true);
    return () => {
      cancelAnimationFrame(frame);
      document.removeEventListener('keydown', onKeyDown);
      document.removeEventListener('mousedown', onPointerDown, true);
      previous?.focus?.({ preventScroll: true });
    };
  }, [open]);

  const handleBackdropClick = useCallback((event: ReactMouseEvent) => {
    const startedOnBackdrop = pressedOnBackdrop.current;
    pressedOnBackdrop.current = false;
    if (startedOnBackdrop && event.target === layerRef.current) closeRef.current();
  }, []);

  return { layerRef, handleBackdropClick };
}
