// The drags a card or row starts: a discovered file dragged onto a sidebar
// folder moves there (a page drag); stills held and then moved leave the
// window (the shell's drag, see useDragOut).
import type { DragEvent } from 'react';
import { useDragOut, type InstallationRecord } from '@/domain/installs';
import { isDiscovered } from '../lib/managerView';

/** The page drag's type; its data is the file's path. */
export const FILE_DRAG_TYPE = 'application/x-kivo-installed-file';

export function useItemDrag(record: InstallationRecord, language: string | null = null) {
  const drag = useDragOut(record, language);
  const movable = isDiscovered(record) && !!record.installFolder;
  const onDragStart = (e: DragEvent<HTMLElement>) => {
    drag.dragHandlers.onDragStart(e);
    if (e.defaultPrevented || !movable) return;
    e.dataTransfer.setData(FILE_DRAG_TYPE, record.installFolder);
    e.dataTransfer.effectAllowed = 'move';
  };
  return {
    armed: drag.armed,
    released: drag.released,
    props: { draggable: movable || undefined, onMouseDown: drag.dragHandlers.onMouseDown, onDragStart },
  };
}
