// One story as a card: its media, kicker row, title and summary.
import type { HubPost } from '@/domain/content';
import { kickerLabel, storyButtonProps, toneColours } from '@/domain/content';
import { useLang } from '../../../shared/i18n';
import { isVideoStory, MediaBox } from './MediaBox';

interface StoryCardProps {
  story: HubPost;
  onSelect: (story: HubPost) => void;
  /** Replaces the story's own kicker (the rotators' slot names). */
  kicker?: string;
  className?: string;
  compact?: boolean;
}

export function KickerRow({ story, kicker }: { story: HubPost; kicker?: string }) {
  const lang = useLang();
  const credit = story.cardCredit?.trim();
  return (
    <div className="flex min-w-0 items-center gap-2 text-[11px] font-semibold tracking-[0.14em] uppercase">
      <span className={`shrink-0 ${toneColours(story.tone).accent}`}>{kicker ?? kickerLabel(story.kicker, lang)}</span>
      {credit && <span className="truncate font-medium tracking-normal text-neutral-500 normal-case">{credit}</span>}
    </div>
  );
}

export function StoryCard({ story, onSelect, kicker, className = '', compact = true }: StoryCardProps) {
  const select = () => onSelect(story);
  return (
    <div
      {...storyButtonProps(story.id, select, { isVideo: isVideoStory(story) })}
      data-tone={story.tone}
      onClick={select}
      className={`hub-story-card group flex min-w-0 cursor-pointer flex-col overflow-hidden rounded-2xl border border-white/8 bg-gradient-to-b ${toneColours(story.tone).wash} to-white/[0.02] text-left transition outline-none hover:border-white/16 focus-visible:ring-2 focus-visible:ring-amber-200/50 ${className}`}
    >
      <MediaBox story={story} compact={compact} />
      <div className="flex min-w-0 flex-1 flex-col gap-2 p-4">
        <KickerRow story={story} kicker={kicker} />
        <h3 className="line-clamp-2 font-display text-[17px] leading-snug font-semibold text-neutral-50 group-hover:text-white">{story.title}</h3>
        <p className="line-clamp-2 text-[13px] leading-relaxed text-neutral-400">{story.body}</p>
      </div>
    </div>
  );
}
