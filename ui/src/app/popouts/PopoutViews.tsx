// The four popout kinds. Their full views (article, archive, plugin detail,
// admin console) arrive with their features; until then each shows what it
// was opened for and its own empty state.
import { useEffect, useState } from 'react';
import { Archive, BookOpen, Package, ShieldCheck } from 'lucide-react';
import { listenEvent } from '../../shared/bridge';
import { MAKER_NAME } from '../../shared/brand';
import { t, useLang } from '../../shared/i18n';
import { EmptyState } from '../../shared/ui';
import type { StoryRef } from './popoutKinds';
import { PopoutFrame } from './PopoutFrame';

function isStory(value: unknown): value is StoryRef {
  return !!value && typeof value === 'object' && typeof (value as StoryRef).id === 'string';
}

export function ArticlePopout({ storyId, initialStory }: { storyId: string; initialStory: StoryRef | null }) {
  useLang();
  const [current, setCurrent] = useState({ id: storyId, story: initialStory });

  useEffect(
    () =>
      listenEvent('article:open', (payload) => {
        const { storyId: id, story } = (payload ?? {}) as { storyId?: unknown; story?: unknown };
        if (typeof id === 'string') setCurrent({ id, story: isStory(story) ? story : null });
      }),
    [],
  );

  const story = current.story;
  return (
    <PopoutFrame kicker={MAKER_NAME}>
      {story ? (
        <article data-story-id={current.id} className="mx-auto max-w-3xl px-10 py-12">
          <p className="text-xs font-semibold tracking-[0.18em] text-amber-300/80 uppercase">{t('hub.story')}</p>
          <h1 className="mt-3 font-display text-4xl font-semibold text-neutral-50">{story.title}</h1>
          <p className="mt-8 text-sm text-neutral-500">The story's notes are not available in this build yet.</p>
        </article>
      ) : (
        <EmptyState icon={<BookOpen className="h-6 w-6" />} title={MAKER_NAME} hint={t('hub.loadingArticle')} />
      )}
    </PopoutFrame>
  );
}

export function ArchivePopout() {
  useLang();
  return (
    <PopoutFrame kicker={t('hub.archive')}>
      <EmptyState icon={<Archive className="h-6 w-6" />} title={t('hub.archive')} hint="No stories have been published here yet." />
    </PopoutFrame>
  );
}

export function PluginDetailPopout({ pluginId }: { pluginId: string }) {
  useLang();
  const [id, setId] = useState(pluginId);
  useEffect(
    () =>
      listenEvent('plugin-detail:open', (payload) => {
        const next = (payload as { pluginId?: unknown } | null)?.pluginId;
        if (typeof next === 'string') setId(next);
      }),
    [],
  );
  return (
    <PopoutFrame kicker={t('topbar.market')}>
      <div data-plugin-id={id}>
        <EmptyState icon={<Package className="h-6 w-6" />} title={t('detail.pluginNotFound')} hint={id} />
      </div>
    </PopoutFrame>
  );
}

export function AdminPopout() {
  useLang();
  return (
    <PopoutFrame kicker={t('account.adminConsole')}>
      <EmptyState icon={<ShieldCheck className="h-6 w-6" />} title={t('admin.unauthorized')} />
    </PopoutFrame>
  );
}

export function UnknownPopout() {
  return (
    <PopoutFrame kicker={MAKER_NAME}>
      <EmptyState icon={<BookOpen className="h-6 w-6" />} title="Unknown popout window" />
    </PopoutFrame>
  );
}
