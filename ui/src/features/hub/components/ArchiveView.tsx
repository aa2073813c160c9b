// Every listed post: a searchable list beside a reader of the active one.
import { useEffect, useRef, useState } from 'react';
import { Archive, Search } from 'lucide-react';
import type { HubPost } from '@/domain/content';
import { formatPostDate, kickerLabel, readTimeLabel, toneColours } from '@/domain/content';
import { t, useLang } from '../../../shared/i18n';
import { CloseButton, EmptyState, useModalLayer } from '@/shared/ui';
import { StoryNotes } from './ArticleView';
import { MediaBox } from './MediaBox';

interface ArchiveViewProps {
  stories: HubPost[];
  activeStory: HubPost | null;
  onClose: () => void;
  onSetActiveStory: (story: HubPost) => void;
}

/** Stories whose title or kicker holds the text, case ignored. */
export function searchStories(stories: HubPost[], query: string): HubPost[] {
  const q = query.trim().toLowerCase();
  if (!q) return stories;
  return stories.filter((s) => s.title.toLowerCase().includes(q) || s.kicker.toLowerCase().includes(q));
}

function dateLine(story: HubPost): string {
  return [story.publishDate ? formatPostDate(story.publishDate) : '', readTimeLabel(story.readTime)].filter(Boolean).join(' · ');
}

export function ArchiveView({ stories, activeStory, onClose, onSetActiveStory }: ArchiveViewProps) {
  const lang = useLang();
  const { layerRef, handleBackdropClick } = useModalLayer(true, onClose);
  const [query, setQuery] = useState('');
  const shown = searchStories(stories, query);
  const readerRef = useRef<HTMLDivElement | null>(null);

  // A new story starts at its top.
  useEffect(() => {
    readerRef.current?.scrollTo?.({ top: 0 });
  }, [activeStory?.id]);

  const tone = toneColours(activeStory?.tone);
  return (
    <div ref={layerRef} onClick={handleBackdropClick} className="hub-archive-layer fixed inset-0 z-40 flex bg-black/45 p-3 pt-12">
      <div
        role="dialog"
        aria-modal="true"
        aria-label={t('hub.archive')}
        className="relative flex min-h-0 w-full overflow-hidden rounded-3xl border border-white/10 bg-neutral-950/95 shadow-2xl"
      >
        <aside className="flex w-[320px] shrink-0 flex-col border-r border-white/6">
          <div className="flex items-center justify-between px-5 pt-5">
            <h1 className="font-display text-lg font-semibold text-neutral-50">{t('hub.archive')}</h1>
            <span className="text-xs text-neutral-500">{t('hub.storyCount', { count: stories.length })}</span>
          </div>
          <label className="mx-5 mt-4 flex items-center gap-2 rounded-xl border border-white/10 bg-white/[0.04] px-3 py-2 focus-within:border-white/25">
            <Search aria-hidden className="h-4 w-4 shrink-0 text-neutral-500" />
            <input
              type="search"
              value={query}
              onChange={(event) => setQuery(event.target.value)}
              placeholder={t('hub.searchPosts')}
              aria-label={t('hub.searchPosts')}
              className="min-w-0 flex-1 bg-transparent text-sm text-neutral-100 outline-none placeholder:text-neutral-500"
            />
          </label>
          <ul className="mt-3 min-h-0 flex-1 overflow-y-auto px-3 pb-4">
            {shown.map((story) => {
              const active = story.id === activeStory?.id;
              return (
                <li key={story.id}>
                  <button
                    type="button"
                    aria-current={active || undefined}
                    data-story-id={story.id}
                    data-user-content=""
                    onClick={() => onSetActiveStory(story)}
                    className={`w-full rounded-xl px-3 py-2.5 text-left transition ${active ? 'bg-white/[0.08]' : 'hover:bg-white/[0.04]'}`}
                  >
                    <span className={`block text-[10px] font-semibold tracking-[0.14em] uppercase ${toneColours(story.tone).accent}`}>
                      {kickerLabel(story.kicker, lang)}
                    </span>
                    <span className="mt-0.5 line-clamp-2 block text-sm font-medium text-neutral-100">{story.title}</span>
                    <span className="mt-0.5 block text-xs text-neutral-500">{dateLine(story)}</span>
                  </button>
                </li>
              );
            })}
            {shown.length === 0 && (
              <li className="px-3 py-6 text-center text-sm text-neutral-500">
                {stories.length === 0 ? t('hub.archiveEmpty') : t('hub.noMatches', { query: query.trim() })}
              </li>
            )}
          </ul>
        </aside>

        <div ref={readerRef} className="hub-archive-reader min-h-0 flex-1 overflow-y-auto">
          {activeStory ? (
            <div data-story-id={activeStory.id} data-user-content="">
              <header className={`grid grid-cols-[minmax(0,1fr)_minmax(0,0.9fr)] items-center gap-6 bg-gradient-to-br ${tone.wash} to-transparent px-8 pt-9 pb-7`}>
                <div className="min-w-0">
                  <p className={`text-[11px] font-semibold tracking-[0.18em] uppercase ${tone.accent}`}>{kickerLabel(activeStory.kicker, lang)}</p>
                  <h2 className="mt-3 line-clamp-3 font-display text-[26px] leading-tight font-semibold text-neutral-50">{activeStory.title}</h2>
                  <p className="mt-3 line-clamp-3 text-sm leading-relaxed text-neutral-300">{activeStory.body}</p>
                  <p className="mt-3 text-xs text-neutral-500">{dateLine(activeStory)}</p>
                </div>
                <div className="overflow-hidden rounded-2xl border border-white/10">
                  <MediaBox story={activeStory} compact />
                </div>
              </header>
              <div className="px-8 py-8">
                <StoryNotes story={activeStory} />
              </div>
            </div>
          ) : (
            <EmptyState icon={<Archive className="h-6 w-6" />} title={t('hub.archive')} hint={t('hub.archiveEmpty')} />
          )}
        </div>
        <div className="absolute top-3 right-3 z-10">
          <CloseButton label={t('hub.closeArchive')} onClick={onClose} />
        </div>
      </div>
    </div>
  );
}
