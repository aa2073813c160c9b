// A slot of the Hub that shows several stories in turn: one stage per story,
// the current one shown, advancing every 10 s, with one dot per story.
import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import type { HubPost } from '@/domain/content';
import { kickerLabel, STORY_ROTATE_MS, storyButtonProps, toneColours, useStoryRotation } from '@/domain/content';
import { t, useLang } from '../../../shared/i18n';
import { isVideoStory, MediaBox } from './MediaBox';

export const ROTATE_MS = STORY_ROTATE_MS;
// The stages' cross-fade (duration-500 below).
const FADE_MS = 500;

interface StoryRotatorProps {
  stories: HubPost[];
  onSelect: (story: HubPost) => void;
  slotKicker?: string;
  placementKey: string;
  className?: string;
  /** Holds the rotation still (the Hub's tab is not the one shown). */
  paused?: boolean;
}

/** The style the story's placement asks for in this slot ("cover", "full-bleed", ...). */
export function placementStyle(story: HubPost | undefined, placementKey: string): string {
  const style = story?.placements?.[placementKey]?.style;
  return typeof style === 'string' && /^[a-z0-9-]+$/i.test(style) ? style : 'standard';
}

function useSingleLine(ref: React.RefObject<HTMLElement | null>, key: unknown): boolean {
  const [single, setSingle] = useState(false);
  useLayoutEffect(() => {
    const el = ref.current;
    if (!el) return undefined;
    const measure = () => setSingle(el.scrollHeight <= el.clientHeight + 1);
    measure();
    const observer = typeof ResizeObserver === 'function' ? new ResizeObserver(measure) : undefined;
    observer?.observe(el);
    return () => observer?.disconnect();
  }, [ref, key]);
  return single;
}

export function StoryRotator({ stories, onSelect, slotKicker, placementKey, className = '', paused = false }: StoryRotatorProps) {
  const lang = useLang();
  const count = stories.length;
  // Nobody sees a turn while another tab is shown, so none is drawn nor its
  // picture fetched. A jump gives the chosen story a full period.
  const { current, pulsing, jump } = useStoryRotation(count, { restartOnJump: true, paused });
  // The stage that fades out keeps its picture until the fade ends; stages not
  // shown have none, so a rotator decodes one or two pictures, not all of them.
  const [leaving, setLeaving] = useState<number | null>(null);
  const [lastShown, setLastShown] = useState(current);
  if (lastShown !== current) {
    setLeaving(lastShown);
    setLastShown(current);
  }
  useEffect(() => {
    if (leaving === null) return undefined;
    const timer = setTimeout(() => setLeaving(null), FADE_MS);
    return () => clearTimeout(timer);
  }, [leaving]);
  const titleRef = useRef<HTMLHeadingElement | null>(null);
  const singleLine = useSingleLine(titleRef, `${current}:${stories[current]?.title}`);

  if (count === 0) return null;
  const shown = stories[current];
  const style = placementStyle(shown, placementKey);
  const label = slotKicker ?? t('hub.storyRotation');

  return (
    <section
      aria-label={label}
      aria-roledescription="carousel"
      data-placement={placementKey}
      data-style={style}
      className={`hub-rotator hub-style-${style} relative overflow-hidden rounded-3xl border border-white/8 bg-neutral-950 ${className}`}
    >
      {stories.map((story, i) => {
        const isCurrent = i === current;
        const select = () => onSelect(story);
        const tone = toneColours(story.tone);
        return (
          <div
            key={story.id}
            {...storyButtonProps(story.id, select, { isVideo: isVideoStory(story), tabbable: isCurrent })}
            aria-hidden={!isCurrent}
            data-current={isCurrent || undefined}
            onClick={isCurrent ? select : undefined}
            className={`hub-stage absolute inset-0 flex cursor-pointer outline-none transition-[opacity,visibility] duration-500 focus-visible:ring-2 focus-visible:ring-amber-200/50 focus-visible:ring-inset ${
              isCurrent ? 'visible opacity-100' : 'invisible opacity-0'
            } ${style === 'standard' ? 'flex-col' : ''}`}
          >
            <div className={style === 'standard' ? 'relative min-h-0 flex-1' : 'absolute inset-0'}>
              {(isCurrent || i === leaving) && <MediaBox story={story} active={isCurrent} />}
            </div>
            <div
              className={
                style === 'standard'
                  ? `relative shrink-0 bg-gradient-to-b ${tone.wash} to-transparent px-6 pt-4 pb-9`
                  : 'pointer-events-none absolute inset-x-0 bottom-0 bg-gradient-to-t from-black/90 via-black/55 to-transparent px-7 pt-20 pb-10'
              }
            >
              <div className="flex min-w-0 items-center gap-2 text-[11px] font-semibold tracking-[0.16em] uppercase">
                <span className={tone.accent}>{slotKicker ?? kickerLabel(story.kicker, lang)}</span>
                {story.cardCredit?.trim() && (
                  <span className="truncate font-medium tracking-normal text-neutral-400 normal-case">{story.cardCredit.trim()}</span>
                )}
              </div>
              <h3
                ref={isCurrent ? titleRef : undefined}
                data-single-line={isCurrent && singleLine ? '' : undefined}
                className={`mt-2 line-clamp-2 font-display leading-tight font-semibold text-neutral-50 ${
                  // Over the picture the text lets presses through to the clip, all but the title, which opens the story.
                  style === 'standard' ? 'text-xl' : 'pointer-events-auto w-fit max-w-[36rem] text-[28px]'
                }`}
              >
                {story.title}
              </h3>
              <p className={`mt-2 max-w-[40rem] text-sm leading-relaxed text-neutral-300 ${isCurrent && singleLine ? 'line-clamp-3' : 'line-clamp-2'}`}>
                {story.body}
              </p>
            </div>
          </div>
        );
      })}
      {count >= 2 && (
        <div
          role="group"
          aria-label={t('hub.storyPages', { kicker: slotKicker ?? t('hub.story') })}
          className="absolute bottom-3 left-1/2 z-10 flex -translate-x-1/2 gap-1.5 rounded-full bg-black/35 px-2 py-1.5 backdrop-blur"
        >
          {stories.map((story, i) => (
            <button
              key={story.id}
              type="button"
              aria-label={t('hub.showStory', { title: story.title })}
              data-user-content=""
              aria-pressed={i === current}
              data-pulsing={pulsing === i || undefined}
              onClick={(event) => {
                event.stopPropagation();
                jump(i);
              }}
              className={`h-1.5 rounded-full transition-all duration-300 ${i === current ? 'w-5 bg-white/90' : 'w-1.5 bg-white/35 hover:bg-white/60'} ${
                pulsing === i ? 'scale-125' : ''
              }`}
            />
          ))}
        </div>
      )}
    </section>
  );
}
