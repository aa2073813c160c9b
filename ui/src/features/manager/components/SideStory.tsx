// The story card above the sidebar: up to three Hub posts placed on the
// Manager, turning every 10 s, with a dot for each.
import { useEffect, useMemo, useState, type KeyboardEvent } from 'react';
import { checkImageAddress, cropStyle, kickerLabel, sideStories, useContentPostStore } from '@/domain/content';
import { t, useLang } from '@/shared/i18n';
import { openStory } from '@/shared/popouts';
import { NearViewImage } from '@/shared/ui';
import { tf } from '../lib/text';

export const SIDE_STORY_MS = 10_000;

const TONE_WASH: Record<string, string> = {
  teal: 'from-teal-400/25', blue: 'from-sky-400/25', rose: 'from-rose-400/25',
  green: 'from-emerald-400/25', gold: 'from-amber-300/25', ivory: 'from-stone-200/20',
};

const onKeys = (run: () => void) => (e: KeyboardEvent) => {
  if (e.key !== 'Enter' && e.key !== ' ') return;
  e.preventDefault();
  e.stopPropagation();
  run();
};

export function SideStory() {
  const lang = useLang();
  const posts = useContentPostStore((s) => s.posts);
  const stories = useMemo(() => sideStories(posts, 'installed side'), [posts]);
  const [index, setIndex] = useState(0);
  const count = stories.length;
  const at = count ? index % count : 0;

  // A jump starts a full period again, as the timer is set anew.
  useEffect(() => {
    if (count < 2) return undefined;
    const timer = setTimeout(() => setIndex((i) => (i + 1) % count), SIDE_STORY_MS);
    return () => clearTimeout(timer);
  }, [count, at]);

  const story = stories[at];
  if (!story) return <div data-side-story="" aria-hidden className="h-28 shrink-0 rounded-xl border border-white/5 bg-white/[0.02]" />;
  const image = checkImageAddress(story.imageSrc);
  const crop = cropStyle(story.crop);
  const open = () => openStory(story);
  return (
    <div data-side-story={story.id} className="relative h-28 shrink-0">
      <div
        role="button"
        tabIndex={0}
        data-user-content=""
        aria-label={story.title}
        onClick={open}
        onKeyDown={onKeys(open)}
        className={`group relative flex h-full cursor-pointer flex-col justify-end overflow-hidden rounded-xl border border-white/8 bg-gradient-to-br ${TONE_WASH[story.tone] ?? TONE_WASH.teal} to-white/[0.02] p-3 outline-none hover:border-white/16 focus-visible:ring-2 focus-visible:ring-amber-200/50`}
      >
        {image && (
          <NearViewImage
            src={image}
            alt=""
            loading="lazy"
            style={crop}
            className="absolute inset-0 h-full w-full object-cover opacity-45 transition group-hover:opacity-60"
          />
        )}
        <div className="absolute inset-0 bg-gradient-to-t from-black/75 via-black/30 to-transparent" />
        <span className="relative truncate text-[10px] font-semibold tracking-[0.14em] text-amber-200/90 uppercase">{kickerLabel(story.kicker, lang)}</span>
        <span className="relative line-clamp-2 text-sm leading-snug font-semibold text-neutral-50">{story.title}</span>
      </div>
      {count > 1 && (
        <div className="absolute top-2 right-2 flex gap-1" role="group" aria-label={t('mgr.storyDots')}>
          {stories.map((s, i) => (
            <button
              key={s.id}
              type="button"
              aria-label={tf('mgr.storyDot', { n: i + 1 })}
              aria-pressed={i === at}
              onClick={() => setIndex(i)}
              onKeyDown={onKeys(() => setIndex(i))}
              className={`h-1.5 rounded-full transition-all ${i === at ? 'w-4 bg-amber-200' : 'w-1.5 bg-white/35 hover:bg-white/60'}`}
            />
          ))}
        </div>
      )}
    </div>
  );
}
