// Keyboard selection of a story card or rotator stage: Enter or Space
// selects, but Space on a video story belongs to the video and does nothing.
import type { KeyboardEvent } from 'react';

export function selectOnKey(event: KeyboardEvent, isVideo: boolean, select: () => void): void {
  if (event.target !== event.currentTarget) return;
  const space = event.key === ' ' || event.key === 'Spacebar';
  if (event.key !== 'Enter' && !space) return;
  event.preventDefault();
  if (space && isVideo) return;
  select();
}

/** What makes an element a story's button: its role, its place in the tab order, its marks and its keys. */
export function storyButtonProps(storyId: string, select: () => void, { isVideo = false, tabbable = true } = {}) {
  return {
    role: 'button',
    tabIndex: tabbable ? 0 : -1,
    'data-story-id': storyId,
    // Authored text: the Chinese text walk leaves it alone.
    'data-user-content': '',
    onKeyDown: (event: KeyboardEvent) => selectOnKey(event, isVideo, select),
  } as const;
}
