// The rules of a Hub clip's playback that do not need a media element: how
// long a clip plays, where it is cut, and which keys the player keeps to itself.

export type VideoPhase = 'loading' | 'paused' | 'playing' | 'waiting' | 'ended' | 'error' | 'blocked';

const MIN_PLAY_SEC = 5;
const DEFAULT_PLAY_SEC = 30;
const END_CUT_SEC = 1.2;
const MIN_CUT_AT_SEC = 0.25;

/** Seconds a clip plays: the post's length, at least 5, 30 when it has none. */
export function playLength(videoDurationSec: number | undefined): number {
  const given = typeof videoDurationSec === 'number' && Number.isFinite(videoDurationSec) ? videoDurationSec : DEFAULT_PLAY_SEC;
  return Math.max(MIN_PLAY_SEC, given);
}

/**
 * The time at which playback is cut: a little before the clip's real end (the
 * last frames of a site's clips are often black), never before 0.25 s.
 */
export function endCutAt(length: number, mediaDuration: number): number {
  const known = Number.isFinite(mediaDuration) && mediaDuration > 0 ? mediaDuration : length;
  return Math.max(MIN_CUT_AT_SEC, Math.min(length, known) - END_CUT_SEC);
}

// The media element's own shortcuts (play, seek, mute, full screen) and the
// keys that would scroll the page or press the card beneath.
const SHIELDED = new Set([' ', 'Spacebar', 'k', 'j', 'l', 'm', 'f', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight']);

export function isShieldedKey(key: string): boolean {
  return SHIELDED.has(key.length === 1 ? key.toLowerCase() : key);
}

/** The play/pause control pauses while the clip plays or waits for data. */
export function isRunning(phase: VideoPhase): boolean {
  return phase === 'playing' || phase === 'waiting';
}
