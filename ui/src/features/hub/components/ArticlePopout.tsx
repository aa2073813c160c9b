// The article popout: the story it was opened for, switched by "article:open".
import { useEffect, useState } from 'react';
import { BookOpen } from 'lucide-react';
import { MAKER_NAME } from '@/shared/brand';
import { listenPageEvent } from '@/shared/events';
import { t, useLang } from '@/shared/i18n';
import { PopoutFrame, type StoryRef } from '@/shared/popouts';
import { EmptyState } from '@/shared/ui';

export function ArticlePopout({ storyId, initialStory }: { storyId: string; initialStory: StoryRef | null }) {
  useLang();
  const [current, setCurrent] = useState({ id: storyId, story: initialStory });

  useEffect(
    () =>
      listenPageEvent('article:open', ({ storyId: id, story }) => setCurrent({ id, story })),
    [],
  );

  const story = current.story;
  return (
    <PopoutFrame kicker={MAKER_NAME}>
      {story ? (
        <article data-story-id={current.id} className="mx-auto max-w-3xl px-10 py-12">
          <p className="text-xs font-semibold tracking-[0.18em] text-amber-300/80 uppercase">{t('hub.story')}</p>
          <h1 className="mt-3 font-display text-4xl font-semibold text-neutral-50">{story.title}</h1>
          <p className="mt-8 text-sm text-neutral-500">{t('shell.storyNotesPending')}</p>
        </article>
      ) : (
        <EmptyState icon={<BookOpen className="h-6 w-6" />} title={MAKER_NAME} hint={t('hub.loadingArticle')} />
      )}
    </PopoutFrame>
  );
}
