// The six story tones as colours: the card's wash, its accent and the
// placeholder drawing's ink.
import type { Tone } from '../model/hubPost';

export interface ToneColours {
  /** Background wash of a card or cover. */
  wash: string;
  /** Kicker and small accents. */
  accent: string;
  /** Ink of the drawn placeholder (any CSS colour). */
  ink: string;
  /** Soft glow behind the drawing. */
  glow: string;
}

const TONES: Record<Tone, ToneColours> = {
  teal: { wash: 'from-teal-400/14 via-teal-400/5', accent: 'text-teal-300', ink: '#5eead4', glow: 'rgb(45 212 191 / 0.22)' },
  blue: { wash: 'from-sky-400/14 via-sky-400/5', accent: 'text-sky-300', ink: '#7dd3fc', glow: 'rgb(56 189 248 / 0.22)' },
  rose: { wash: 'from-rose-400/14 via-rose-400/5', accent: 'text-rose-300', ink: '#fda4af', glow: 'rgb(251 113 133 / 0.22)' },
  green: { wash: 'from-emerald-400/14 via-emerald-400/5', accent: 'text-emerald-300', ink: '#6ee7b7', glow: 'rgb(52 211 153 / 0.22)' },
  gold: { wash: 'from-amber-300/16 via-amber-300/5', accent: 'text-amber-300', ink: '#fcd34d', glow: 'rgb(252 211 77 / 0.22)' },
  ivory: { wash: 'from-stone-200/12 via-stone-200/4', accent: 'text-stone-200', ink: '#e7e5e4', glow: 'rgb(231 229 228 / 0.18)' },
};

export function toneColours(tone: string | undefined): ToneColours {
  return TONES[(tone ?? '') as Tone] ?? TONES.teal;
}
