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
