// One story to read: the cover with its media, the note body scrolling on
// its own, and a side column with the story's facts, related posts and a
// next step.
import { useRef } from 'react';
import { ArrowUpRight } from 'lucide-react';
import type { HubPost } from '@/domain/content';
import { checkWebAddress, formatPostDate, kickerLabel, NoteRenderer, readTimeLabel, openOutside, storyBlocks, toneColours, useContentPostStore } from '@/domain/content';
import { t, useLang } from '../../../shared/i18n';
import { Button, CloseButton, ScrollHintBar, useModalLayer, useScrollHint } from '@/shared/ui';
import { MediaBox } from './MediaBox';

interface ArticleViewProps {
  story: HubPost;
  onBack: () => void;
  onMarket: () => void;
  onSelectStory: (story: HubPost) => void;
}

function SideCard({ title, children }: { title: string; children: React.ReactNode }) {
  return (
    <section className="rounded-2xl border border-white/8 bg-white/[0.03] p-4">
      <h2 className="text-[11px] font-semibold tracking-[0.16em] text-neutral-500 uppercase">{title}</h2>
      <div className="mt-3">{children}</div>
    </section>
  );
}

/** The article body, or what to say when the story has none here. */
export function StoryNotes({ story }: { story: HubPost }) {
  const lang = useLang();
  if (storyBlocks(story, lang).length > 0) return <NoteRenderer story={story} lang={lang} />;
  const page = checkWebAddress(story.notionUrl);
  return (
    <div className="rounded-2xl border border-dashed border-white/10 px-6 py-8 text-center text-sm text-neutral-400">
      <p>{t('hub.noNotes')}</p>
      {page && (
        <Button variant="ghost" className="mt-3" onClick={() => openOutside(page)}>
          {t('hub.readFullPage')}
          <ArrowUpRight aria-hidden className="h-4 w-4" />
        </Button>
      )}
    </div>
  );
}

export function ArticleView({ story, onBack, onMarket, onSelectStory }: ArticleViewProps) {
  const lang = useLang();
  const { layerRef, handleBackdropClick } = useModalLayer(true, onBack);
  const bodyRef = useRef<HTMLDivElement | null>(null);
  const scrollHint = useScrollHint(() => bodyRef.current, story.id);
  const posts = useContentPostStore((s) => s.posts);
  const related = posts.filter((p) => p.id !== story.id).slice(0, 3);
  const tone = toneColours(story.tone);
  const external = checkWebAddress(story.externalUrl);
  const date = story.publishDate ? formatPostDate(story.publishDate) : '';

  return (
    <div ref={layerRef} onClick={handleBackdropClick} className="hub-article-layer fixed inset-0 z-40 flex bg-black/45 p-3 pt-12">
      <article
        role="dialog"
        aria-modal="true"
        aria-label={`${story.title} hub article`}
        data-story-id={story.id}
        data-user-content=""
        className="relative flex min-h-0 w-full flex-col overflow-hidden rounded-3xl border border-white/10 bg-neutral-950/95 shadow-2xl"
      >
        <div className="absolute top-3 right-3 z-10">
          <CloseButton label={t('hub.closeArticle')} onClick={onBack} />
        </div>
        <header className={`grid shrink-0 grid-cols-[minmax(0,1fr)_minmax(0,1.1fr)] items-center gap-8 bg-gradient-to-br ${tone.wash} to-transparent px-8 pt-8 pb-7`}>
          <div className="min-w-0">
            <p className={`text-[11px] font-semibold tracking-[0.18em] uppercase ${tone.accent}`}>{kickerLabel(story.kicker, lang)}</p>
            <h1 className="mt-3 line-clamp-3 font-display text-[30px] leading-tight font-semibold text-neutral-50">{story.title}</h1>
            <p className="mt-3 line-clamp-4 text-[15px] leading-relaxed text-neutral-300">{story.body}</p>
          </div>
          <div className="overflow-hidden rounded-2xl border border-white/10">
            <MediaBox story={story} detail />
          </div>
        </header>

        <div ref={bodyRef} className="hub-article-body min-h-0 flex-1 overflow-y-auto border-t border-white/6">
          <div className="grid grid-cols-[minmax(0,1fr)_260px] gap-8 px-8 py-8">
            <div className="min-w-0">
              <StoryNotes story={story} />
            </div>
            <aside className="flex flex-col gap-4">
              <SideCard title={t('hub.storyInfo')}>
                <dl className="space-y-1.5 text-sm text-neutral-300">
                  {date && <dd>{date}</dd>}
                  <dd>{readTimeLabel(story.readTime)}</dd>
                  {story.curatedBy?.trim() && (
                    <dd>
                      {t('hub.shotBy')} {story.curatedBy.trim()}
                    </dd>
                  )}
                </dl>
              </SideCard>
              {related.length > 0 && (
                <SideCard title={t('hub.related')}>
                  <ul className="-mx-2 flex flex-col">
                    {related.map((post) => (
                      <li key={post.id}>
                        <button
                          type="button"
                          onClick={() => onSelectStory(post)}
                          className="w-full rounded-lg px-2 py-2 text-left transition hover:bg-white/5"
                        >
                          <span className={`block text-[10px] font-semibold tracking-[0.14em] uppercase ${toneColours(post.tone).accent}`}>
                            {kickerLabel(post.kicker, lang)}
                          </span>
                          <span className="mt-0.5 line-clamp-2 block text-sm text-neutral-200">{post.title}</span>
                        </button>
                      </li>
                    ))}
                  </ul>
                </SideCard>
              )}
              <SideCard title={t('hub.nextStep')}>
                {external ? (
                  <>
                    <h3 className="font-display text-base font-semibold text-neutral-100">{t('hub.relatedPlugin')}</h3>
                    <p className="mt-1 text-sm text-neutral-400">{t('hub.relatedPluginDesc')}</p>
                    <Button variant="primary" className="mt-3 w-full" onClick={() => openOutside(external)}>
                      {t('hub.openRelatedPlugin')}
                      <ArrowUpRight aria-hidden className="h-4 w-4" />
                    </Button>
                  </>
                ) : (
                  <>
                    <h3 className="font-display text-base font-semibold text-neutral-100">{t('hub.findMatchingPlugins')}</h3>
                    <p className="mt-1 text-sm text-neutral-400">{t('hub.marketCtaDesc')}</p>
                    <Button variant="primary" className="mt-3 w-full" onClick={onMarket}>
                      {t('hub.openMarket')}
                    </Button>
                  </>
                )}
              </SideCard>
            </aside>
          </div>
        </div>

        <ScrollHintBar hint={scrollHint} />
      </article>
    </div>
  );
}
