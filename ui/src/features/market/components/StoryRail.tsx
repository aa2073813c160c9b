// The Market's rail of Hub stories: a rotator over the first story and the
// built-in spotlight, then a card for each further story.
import { useEffect, useMemo, useRef, useState } from 'react';
import {
  checkImageAddress,
  CroppedImage,
  kickerLabel,
  marketRailStories,
  storyButtonProps,
  toneColours,
  useContentPostStore,
  useStoryRotation,
  type HubPost,
} from '@/domain/content';
import { t, useLang } from '@/shared/i18n';
import { openStory } from '@/shared/popouts';

const SPOTLIGHT_ID = 'market-rotator-mock';
const SPOTLIGHT_IMAGE = '/hub-samples/cinema-balloons-square.jpg';

/** The spotlight beside the first story: its texts in the page's language, the first story's crop. */
function spotlightOf(first: HubPost): HubPost {
  return {
    id: SPOTLIGHT_ID,
    kicker: t('market.spotlightKicker'),
    title: t('market.spotlightTitle'),
    body: t('market.spotlightBody'),
    readTime: '',
    tone: 'gold',
    visual: 'cinema',
    imageSrc: SPOTLIGHT_IMAGE,
    crop: first.crop,
    status: 'published',
    type: 'article',
    contentSource: 'local',
    publishDate: '',
    updatedAt: '',
    placements: {},
    mediaType: 'image',
  };
}

function StoryImage({ story }: { story: HubPost }) {
  const src = checkImageAddress(story.imageSrc);
  const [failed, setFailed] = useState(false);
  if (!src || failed) return <div className={`h-full w-full bg-gradient-to-br ${toneColours(story.tone).wash} to-neutral-900`} />;
  return <CroppedImage src={src} crop={story.crop} onError={() => setFailed(true)} />;
}

function StoryTexts({ story, kicker, accent }: { story: HubPost; kicker: string; accent: string }) {
  return (
    <div className="flex min-w-0 flex-col gap-1.5 p-4">
      <span className={`truncate text-[11px] font-semibold tracking-[0.14em] uppercase ${accent}`}>{kicker}</span>
      <h3 className="line-clamp-2 text-[15px] leading-snug font-semibold text-neutral-50">{story.title}</h3>
      <p className="line-clamp-3 text-[13px] leading-relaxed text-neutral-400">{story.body}</p>
    </div>
  );
}

function RailCard({ story }: { story: HubPost }) {
  const lang = useLang();
  const select = () => openStory(story);
  return (
    <div
      {...storyButtonProps(story.id, select)}
      onClick={select}
      className={`shrink-0 overflow-hidden rounded-2xl border border-white/8 bg-gradient-to-b ${toneColours(story.tone).wash} to-white/[0.02] cursor-pointer transition outline-none hover:border-white/16 focus-visible:ring-2 focus-visible:ring-amber-200/50`}
    >
      <div className="aspect-[16/9] overflow-hidden bg-neutral-900">
        <StoryImage story={story} />
      </div>
      <StoryTexts story={story} kicker={kickerLabel(story.kicker, lang)} accent={toneColours(story.tone).accent} />
    </div>
  );
}

function RailRotator({ first, paused }: { first: HubPost; paused: boolean }) {
  const lang = useLang();
  const stories = [first, spotlightOf(first)];
  const { current, pulsing, jump } = useStoryRotation(stories.length, { paused });
  // The whole rotator wears the first story's tone.
  const tone = toneColours(first.tone);
  return (
    <section
      aria-label={t('market.spotlightRotation')}
      aria-roledescription="carousel"
      data-testid="market-rail-rotator"
      className={`relative shrink-0 overflow-hidden rounded-2xl border border-white/8 bg-gradient-to-b ${tone.wash} to-white/[0.02]`}
    >
      <div className="grid">
        {stories.map((story, i) => {
          const shown = i === current;
          const select = () => openStory(story);
          return (
            <div
              key={story.id}
              {...storyButtonProps(story.id, select, { tabbable: shown })}
              aria-hidden={!shown}
              data-current={shown || undefined}
              onClick={shown ? select : undefined}
              className={`col-start-1 row-start-1 cursor-pointer outline-none transition-[opacity,visibility] duration-500 focus-visible:ring-2 focus-visible:ring-amber-200/50 focus-visible:ring-inset ${
                shown ? 'visible opacity-100' : 'invisible opacity-0'
              }`}
            >
              <div className="aspect-[4/3] overflow-hidden bg-neutral-900">
                <StoryImage story={story} />
              </div>
              <StoryTexts story={story} kicker={i === 0 ? kickerLabel(story.kicker, lang) : story.kicker} accent={tone.accent} />
            </div>
          );
        })}
      </div>
      <div role="group" aria-label={t('market.storyDots')} className="absolute top-3 right-3 flex gap-1.5 rounded-full bg-black/45 px-2 py-1.5 backdrop-blur">
        {stories.map((story, i) => (
          <button
            key={story.id}
            type="button"
            aria-label={t('market.showStory', { title: story.title })}
            data-user-content=""
            aria-pressed={i === current}
            data-pulsing={pulsing === i || undefined}
            onClick={() => jump(i)}
            className={`h-1.5 rounded-full transition-all duration-300 ${i === current ? 'w-5 bg-white/90' : 'w-1.5 bg-white/35 hover:bg-white/60'} ${
              pulsing === i ? 'scale-125' : ''
            }`}
          />
        ))}
      </div>
    </section>
  );
}

/** Keeps wheel turns over the rail from scrolling the page behind it. */
function useWheelKept(ref: React.RefObject<HTMLElement | null>) {
  useEffect(() => {
    const node = ref.current;
    if (!node) return undefined;
    const onWheel = (event: WheelEvent) => {
      event.stopPropagation();
      const atTop = node.scrollTop <= 0 && event.deltaY < 0;
      const atEnd = node.scrollTop + node.clientHeight >= node.scrollHeight - 1 && event.deltaY > 0;
      if (atTop || atEnd) event.preventDefault();
    };
    node.addEventListener('wheel', onWheel, { passive: false });
    return () => node.removeEventListener('wheel', onWheel);
  }, [ref]);
}

/** The rail over the given stories (at least one); `paused` holds its rotator still. */
export function RailAside({ stories, paused = false }: { stories: HubPost[]; paused?: boolean }) {
  const rail = useRef<HTMLElement>(null);
  useWheelKept(rail);
  const [first, ...rest] = stories;
  return (
    <aside
      ref={rail}
      aria-label={t('market.stories')}
      data-testid="market-rail"
      data-lenis-prevent
      className="flex w-64 shrink-0 flex-col gap-3 overflow-y-auto overscroll-contain pt-1 pr-6 pb-6 xl:w-72"
    >
      <h2 className="shrink-0 text-xs font-semibold tracking-[0.14em] text-neutral-500 uppercase">{t('market.stories')}</h2>
      <RailRotator first={first} paused={paused} />
      {rest.map((story) => (
        <RailCard key={story.id} story={story} />
      ))}
    </aside>
  );
}

/** The rail, when any post holds a Market slot; `paused` while the Market's tab is not the one shown. */
export function StoryRail({ paused = false }: { paused?: boolean }) {
  useLang();
  const posts = useContentPostStore((s) => s.posts);
  const stories = useMemo(() => marketRailStories(posts), [posts]);
  return stories.length > 0 ? <RailAside stories={stories} paused={paused} /> : null;
}
