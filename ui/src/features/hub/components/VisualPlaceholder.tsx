// The drawing a story shows when it has no cover image: one small line
// drawing per kind of story, in the story's tone.
import type { ReactNode } from 'react';
import type { Visual } from '@/domain/content';
import { toneColours } from '@/domain/content';

const DRAWINGS: Record<Visual, ReactNode> = {
  cinema: (
    <>
      <rect x="30" y="38" width="140" height="84" rx="8" />
      <path d="M30 52h140M30 108h140" />
      {[44, 68, 92, 116, 140].map((x) => (
        <rect key={x} x={x} y="42" width="12" height="6" rx="1.5" />
      ))}
      <path d="M88 66l26 14-26 14z" />
    </>
  ),
  resolve: (
    <>
      <circle cx="100" cy="80" r="42" />
      <circle cx="100" cy="62" r="14" />
      <circle cx="84" cy="90" r="14" />
      <circle cx="116" cy="90" r="14" />
    </>
  ),
  nodes: (
    <>
      <rect x="30" y="60" width="34" height="26" rx="6" />
      <rect x="84" y="36" width="34" height="26" rx="6" />
      <rect x="84" y="86" width="34" height="26" rx="6" />
      <rect x="138" y="60" width="34" height="26" rx="6" />
      <path d="M64 73c10 0 10-24 20-24M64 73c10 0 10 26 20 26M118 49c10 0 10 24 20 24M118 99c10 0 10-26 20-26" />
    </>
  ),
  curves: (
    <>
      <rect x="40" y="24" width="120" height="112" rx="6" />
      <path d="M80 24v112M120 24v112M40 61h120M40 99h120" opacity="0.35" />
      <path d="M40 136C78 128 86 70 110 56S150 30 160 24" />
      <circle cx="96" cy="84" r="4" />
      <circle cx="128" cy="46" r="4" />
    </>
  ),
  luts: (
    <>
      <path d="M100 28l52 26v52l-52 26-52-26V54z" />
      <path d="M48 54l52 26 52-26M100 80v52" />
      <path d="M74 41l52 26M74 119V93l52-26" opacity="0.35" />
    </>
  ),
  timeline: (
    <>
      <path d="M28 52h144M28 80h144M28 108h144" opacity="0.35" />
      <rect x="36" y="44" width="52" height="16" rx="3" />
      <rect x="96" y="44" width="40" height="16" rx="3" />
      <rect x="56" y="72" width="70" height="16" rx="3" />
      <rect x="44" y="100" width="34" height="16" rx="3" />
      <rect x="88" y="100" width="62" height="16" rx="3" />
      <path d="M112 30v100" />
    </>
  ),
  licenses: (
    <>
      <rect x="52" y="30" width="96" height="100" rx="8" />
      <path d="M70 54h60M70 70h60M70 86h36" />
      <circle cx="124" cy="106" r="12" />
      <path d="M118 116l-4 16 10-6 10 6-4-16" />
    </>
  ),
  folders: (
    <>
      <path d="M34 52h40l10 10h82v64H34z" />
      <path d="M34 72h132" opacity="0.35" />
      <path d="M60 96h40M60 108h60" />
    </>
  ),
};

export function VisualPlaceholder({ visual, tone }: { visual: string; tone: string }) {
  const colours = toneColours(tone);
  const drawing = DRAWINGS[visual as Visual] ?? DRAWINGS.cinema;
  return (
    <div
      data-visual={visual}
      className="hub-visual flex h-full w-full items-center justify-center bg-neutral-900"
      style={{ backgroundImage: `radial-gradient(70% 80% at 50% 45%, ${colours.glow}, transparent 70%)` }}
    >
      <svg
        viewBox="0 0 200 160"
        aria-hidden
        className="h-[70%] max-h-48 w-auto"
        fill="none"
        stroke={colours.ink}
        strokeWidth="2.5"
        strokeLinecap="round"
        strokeLinejoin="round"
      >
        {drawing}
      </svg>
    </div>
  );
}
