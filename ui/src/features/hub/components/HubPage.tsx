// The Hub page: hero, the feature rotation, the editor's pick beside four
// story cards, and the latest posts.
import { Newspaper } from 'lucide-react';
import type { HubLayout, HubPost } from '@/domain/content';
import { MAKER_LOGO_URL, MAKER_NAME } from '@/shared/brand';
import { t, useLang } from '../../../shared/i18n';
import { Button, EmptyState } from '@/shared/ui';
import { placementStyle, StoryRotator } from './StoryRotator';
import { StoryCard } from './StoryCard';

export interface HubPageProps {
  layout: HubLayout;
  onSelectStory: (story: HubPost) => void;
  onReadLatest: () => void;
  onArchive: () => void;
  /** The admin editor's preview: one still card in place of each rotator. */
  preview?: boolean;
  latestLimit?: number;
  /** Offered when there is nothing to read yet. */
  onOpenMarket?: () => void;
  /** The rotators hold still (the Hub's tab is not the one shown). */
  paused?: boolean;
}

function Slot({
  stories,
  onSelect,
  slotKicker,
  placementKey,
  preview,
  className,
  paused,
}: {
  stories: HubPost[];
  onSelect: (story: HubPost) => void;
  slotKicker: string;
  placementKey: string;
  preview: boolean;
  className: string;
  paused: boolean;
}) {
  if (stories.length === 0) return null;
  if (preview) {
    const style = placementKey === 'hub feature' ? placementStyle(stories[0], placementKey) : 'standard';
    return <StoryCard story={stories[0]} onSelect={onSelect} kicker={slotKicker} compact={false} className={`hub-preview-${style} ${className}`} />;
  }
  return <StoryRotator stories={stories} onSelect={onSelect} slotKicker={slotKicker} placementKey={placementKey} className={className} paused={paused} />;
}

export function HubPage({ layout, onSelectStory, onReadLatest, onArchive, preview = false, latestLimit, onOpenMarket, paused = false }: HubPageProps) {
  useLang();
  const latest = latestLimit === undefined ? layout.latestStories : layout.latestStories.slice(0, Math.max(0, latestLimit));
  const { featureRotationStories: feature, editorRotationStories: editor, storyGrid } = layout;
  const empty = feature.length + editor.length + storyGrid.length + latest.length === 0;
  const hasGrid = editor.length > 0 || storyGrid.length > 0;

  return (
    <div className="hub-page mx-auto flex w-full max-w-[1240px] flex-col gap-12 px-10 pt-12 pb-24">
      <div className="hub-hero flex flex-col items-center text-center">
        <img src={MAKER_LOGO_URL} alt={MAKER_NAME} draggable={false} className="m10-hub-wordmark-image h-auto w-[min(420px,60%)] opacity-90" />
        <p className="mt-5 text-sm tracking-wide text-neutral-400">{t('hub.heroDesc')}</p>
        <div className="mt-6 flex gap-2">
          <Button variant="primary" onClick={onReadLatest} disabled={feature.length === 0}>
            {t('hub.readLatest')}
          </Button>
          <Button onClick={onArchive}>{t('hub.archive')}</Button>
        </div>
      </div>

      {empty ? (
        <div className="rounded-3xl border border-white/8 bg-white/[0.02]">
          <EmptyState icon={<Newspaper className="h-6 w-6" />} title={t('hub.emptyTitle')} hint={t('hub.emptyHint')}>
            {onOpenMarket && (
              <Button variant="primary" onClick={onOpenMarket}>
                {t('hub.openMarket')}
              </Button>
            )}
          </EmptyState>
        </div>
      ) : (
        <>
          <Slot
            stories={feature}
            onSelect={onSelectStory}
            slotKicker={t('hub.featuredNote')}
            placementKey="hub feature"
            preview={preview}
            paused={paused}
            className="hub-feature h-[440px]"
          />

          {hasGrid && (
            <div className="hub-grid grid grid-cols-[minmax(0,5fr)_minmax(0,7fr)] gap-5">
              <Slot
                stories={editor}
                onSelect={onSelectStory}
                slotKicker={t('hub.editorPick')}
                placementKey="hub editor pick"
                preview={preview}
                paused={paused}
                className="hub-editor-pick min-h-[520px]"
              />
              <div className={`grid gap-5 ${editor.length === 0 ? 'col-span-2 grid-cols-4' : 'grid-cols-2'}`}>
                {storyGrid.map((story) => (
                  <StoryCard key={story.id} story={story} onSelect={onSelectStory} />
                ))}
              </div>
            </div>
          )}

          {latest.length > 0 && (
            <section aria-label={t('hub.latestNotes')} className="hub-latest flex flex-col gap-5">
              <div className="flex items-end justify-between gap-4">
                <div>
                  <p className="text-[11px] font-semibold tracking-[0.18em] text-amber-300/80 uppercase">{t('hub.latestNotes')}</p>
                  <h2 className="mt-1 font-display text-2xl font-semibold text-neutral-50">{t('hub.moreFromHub')}</h2>
                </div>
                <Button variant="ghost" onClick={onArchive}>
                  {t('hub.viewArchive')}
                </Button>
              </div>
              {/* Eight posts in two rows of four in a wide window, nine in three rows of three otherwise. */}
              <div className="grid grid-cols-3 gap-5 min-[1181px]:grid-cols-4">
                {latest.map((story) => (
                  <StoryCard key={story.id} story={story} onSelect={onSelectStory} />
                ))}
              </div>
            </section>
          )}
        </>
      )}
    </div>
  );
}
