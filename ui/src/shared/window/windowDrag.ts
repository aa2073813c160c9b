// Dragging the frameless window: a primary-button press on an element marked
// with the drag-region attribute starts a native window move, unless the
// press lands on a control or inside a no-drag area nearer than the region.
import { useEffect } from 'react';
import { isDesktopMode, quietly, windowOp } from '@/shared/bridge';

export const DRAG_REGION = { 'data-drag-region': '' } as const;
export const NO_DRAG_REGION = { 'data-no-drag-region': '' } as const;

const INTERACTIVE = 'button, a, input, select, textarea, [role="tab"], [role="menu"]';

export function useWindowDragRegions(): void {
  useEffect(() => {
    if (!isDesktopMode()) return undefined;
    const onMouseDown = (event: MouseEvent) => {
      if (event.button !== 0) return;
      const target = event.target as Element | null;
      // The nearest marked area decides: a drag region inside a no-drag area
      // (the KORVA+ title bar in the main content) still moves the window.
      const area = target?.closest('[data-drag-region], [data-no-drag-region]');
      if (!area?.hasAttribute('data-drag-region') || target?.closest(INTERACTIVE)) return;
      quietly(() => windowOp('start_dragging'));
    };
    document.addEventListener('mousedown', onMouseDown);
    return () => document.removeEventListener('mousedown', onMouseDown);
  }, []);
}
