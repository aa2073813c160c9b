// Press and hold a card or row with PowerGrade stills, then move: the stills
// leave the window as an operating-system file drag.
import { useEffect, useRef, useState, type MouseEvent as ReactMouseEvent } from 'react';
import type { InstallationRecord } from '@/domain/installs';
import { startFileDrag } from '@/shared/bridge';
import { canDragOut, dragPaths } from './dragPaths';

const ARM_MS = 280;
const MOVE_PX = 6;
const RELEASE_MS = 450;
const INTERACTIVE = 'button, input, [role="button"], [role="tab"], select, textarea, a';

export function useDragOut(record: InstallationRecord, language: string | null = null) {
  const [armed, setArmed] = useState(false);
  const [released, setReleased] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const press = useRef<{ x: number; y: number } | null>(null);
  const armedRef = useRef(false);
  const canDrag = canDragOut(record);
  const paths = dragPaths(record, language);
  const pathsKey = paths.join('\n');

  const cancel = () => {
    if (timer.current) clearTimeout(timer.current);
    timer.current = null;
    armedRef.current = false;
    setArmed(false);
  };

  useEffect(() => {
    if (!canDrag) return undefined;
    const up = () => {
      cancel();
      press.current = null;
    };
    const move = (e: MouseEvent) => {
      const at = press.current;
      if (!armedRef.current || !at) return;
      if (Math.abs(e.clientX - at.x) <= MOVE_PX && Math.abs(e.clientY - at.y) <= MOVE_PX) return;
      cancel();
      press.current = null;
      // The shell's native drag, on Linux as on Windows: it needs only the paths.
      startFileDrag(pathsKey.split('\n'))
        .catch((error: unknown) => console.warn('start_file_drag failed:', error))
        .finally(() => {
          setReleased(true);
          setTimeout(() => setReleased(false), RELEASE_MS);
        });
    };
    document.addEventListener('mouseup', up);
    document.addEventListener('mousemove', move);
    return () => {
      document.removeEventListener('mouseup', up);
      document.removeEventListener('mousemove', move);
      if (timer.current) clearTimeout(timer.current);
    };
  }, [canDrag, pathsKey]);

  const onMouseDown = (e: ReactMouseEvent) => {
    if (!canDrag || !pathsKey || e.button !== 0) return;
    if ((e.target as Element).closest(INTERACTIVE)) return;
    // No text selection or page drag of it: either would swallow the moves that start ours.
    e.preventDefault();
    press.current = { x: e.clientX, y: e.clientY };
    if (timer.current) clearTimeout(timer.current);
    timer.current = setTimeout(() => {
      armedRef.current = true;
      setArmed(true);
    }, ARM_MS);
  };

  return { armed, released, canDrag, isArmed: () => armedRef.current, cancel, dragHandlers: { onMouseDown } };
}
