// Press and hold a card or row with PowerGrade stills, then move: the stills
// leave the window as an operating-system file drag, a picture of the card
// under the pointer. The Manager's cards and rows and the Market's cards use it.
import { useEffect, useRef, useState, type MouseEvent as ReactMouseEvent } from 'react';
import { getPlatform, startFileDrag } from '@/shared/bridge';
import type { InstallationRecord } from '../manifestModel';
import { canDragOut, dragPaths } from './dragPaths';
import { makeDragPreview } from './dragPreview';

const ARM_MS = 280;
const MOVE_PX = 6;
const RELEASE_MS = 450;
// The drag waits this long for its picture at most: the user is holding the button meanwhile.
const PREVIEW_WAIT_MS = 400;
const INTERACTIVE = 'button, input, [role="button"], [role="tab"], select, textarea, a';

// Asked once; until the answer the drag waits for its preview as it does off Windows.
let platform = 'darwin';
let platformAsked = false;
function askPlatform(): void {
  if (platformAsked) return;
  platformAsked = true;
  getPlatform()
    .then((name) => {
      if (typeof name === 'string' && name) platform = name;
    })
    .catch(() => undefined);
}

/** `record`: the plugin's installation, none for a plugin not installed (nothing to drag). */
export function useDragOut(record: InstallationRecord | undefined, language: string | null = null) {
  const [armed, setArmed] = useState(false);
  const [released, setReleased] = useState(false);
  const element = useRef<HTMLElement | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const press = useRef<{ x: number; y: number } | null>(null);
  const armedRef = useRef(false);
  // Each press has its own number; a preview finished for an older press is dropped.
  const generation = useRef(0);
  const preview = useRef<{ generation: number; path: Promise<string> } | null>(null);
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
    if (canDrag) askPlatform();
  }, [canDrag]);

  useEffect(() => {
    if (!canDrag) return undefined;
    // The drag may end after the card is gone: its timer goes with it.
    let alive = true;
    let releaseTimer: ReturnType<typeof setTimeout> | null = null;
    const release = () => {
      if (!alive) return;
      setReleased(true);
      if (releaseTimer) clearTimeout(releaseTimer);
      releaseTimer = setTimeout(() => setReleased(false), RELEASE_MS);
    };
    const up = () => {
      cancel();
      press.current = null;
      generation.current += 1;
      preview.current = null;
    };
    const move = (e: MouseEvent) => {
      const at = press.current;
      if (!armedRef.current || !at) return;
      const mine = generation.current;
      if (!preview.current && element.current && !platform.startsWith('win')) {
        const shot = makeDragPreview(element.current).catch((error: unknown) => {
          console.warn('startShot failed:', error);
          return '';
        });
        preview.current = { generation: mine, path: shot };
      }
      if (Math.abs(e.clientX - at.x) <= MOVE_PX && Math.abs(e.clientY - at.y) <= MOVE_PX) return;
      cancel();
      press.current = null;
      const files = pathsKey.split('\n');
      if (platform.startsWith('win')) {
        startFileDrag(files)
          .catch((error: unknown) => console.warn('start_file_drag failed:', error))
          .finally(release);
        return;
      }
      const shot = preview.current;
      if (!shot || shot.generation !== mine) {
        console.warn('startDrag preview missing: no snapshot in flight');
        return;
      }
      const late = new Promise<string>((resolve) => setTimeout(() => resolve(''), PREVIEW_WAIT_MS));
      void Promise.race([shot.path, late]).then((icon) => {
        if (generation.current !== mine) return; // a newer press took over
        // Without a picture the stills still leave, under the desktop's own drag icon.
        if (!icon) console.warn('startDrag: empty preview icon path, dragging without one');
        return startFileDrag(files, icon || undefined)
          .catch((error: unknown) => console.warn('startDrag failed:', error))
          .finally(release);
      });
    };
    document.addEventListener('mouseup', up);
    document.addEventListener('mousemove', move);
    return () => {
      document.removeEventListener('mouseup', up);
      document.removeEventListener('mousemove', move);
      if (timer.current) clearTimeout(timer.current);
      alive = false;
      if (releaseTimer) clearTimeout(releaseTimer);
    };
  }, [canDrag, pathsKey]);

  const onMouseDown = (e: ReactMouseEvent<HTMLElement>) => {
    if (!canDrag || !pathsKey || e.button !== 0) return;
    if ((e.target as Element).closest(INTERACTIVE)) return;
    // No text selection or picture drag: either would swallow the moves that start ours. An
    // element the page drags onto a folder keeps its page drag (cancelled below once armed).
    if (!e.currentTarget.draggable) e.preventDefault();
    element.current = e.currentTarget;
    generation.current += 1;
    preview.current = null;
    press.current = { x: e.clientX, y: e.clientY };
    if (timer.current) clearTimeout(timer.current);
    timer.current = setTimeout(() => {
      armedRef.current = true;
      setArmed(true);
    }, ARM_MS);
  };

  /** A page drag (onto a sidebar folder) gives way to the still drag once the hold has armed it. */
  const onDragStart = (e: React.DragEvent) => {
    if (armedRef.current) e.preventDefault();
    else cancel();
  };

  return { armed, released, canDrag, isArmed: () => armedRef.current, cancel, dragHandlers: { onMouseDown, onDragStart } };
}
