// The Hub's two popout windows: one article, switched in place by
// "article:open" and by related posts; and the archive of listed posts.
import { useEffect, useMemo, useState } from 'react';
import { BookOpen } from 'lucide-react';
import { type HubPost, useContentPostStore } from '@/domain/content';
import { currentWindowLabel, quietly, setWindowTitle } from '@/shared/bridge';
import { MAKER_NAME } from '@/shared/brand';
import { listenPageEvent } from '@/shared/events';
import { t, useLang } from '@/shared/i18n';
import { closeThisWindow, type StoryRef } from '@/shared/popouts';
import { EmptyState } from '@/shared/ui';
import { DRAG_REGION } from '@/shared/window';
import { storyFromRef } from '../lib/storyFromRef';
import { ArchiveView } from './ArchiveView';
import { ArticleView } from './ArticleView';

// The popout is frameless: this strip along the top moves the window.
function DragStrip() {
  return <div {...DRAG_REGION} className="absolute inset-x-0 top-0 z-50 h-10 select-none" />;
}

export function ArticlePopout({ storyId, initialStory }: { storyId: string; initialStory: StoryRef | null }) {
  useLang();
  const [current, setCurrent] = useState(() => ({ id: storyId, story: storyFromRef(initialStory) }));
  const stored = useContentPostStore((s) => s.posts.find((p) => p.id === current.id));
  const story = stored ?? current.story;

  useEffect(
    () => listenPageEvent('article:open', ({ storyId: id, story: next }) => setCurrent({ id, story: storyFromRef(next) })),
    [],
  );

  const title = story?.title;
  useEffect(() => {
    if (title) quietly(() => setWindowTitle(currentWindowLabel(), title));
  }, [title]);

  return (
    <div className="relative h-full text-neutral-100">
      <DragStrip />
      {story ? (
        <ArticleView
          story={story}
          onBack={closeThisWindow}
          onMarket={closeThisWindow}
          onSelectStory={(next: HubPost) => setCurrent({ id: next.id, story: next })}
        />
      ) : (
        <EmptyState icon={<BookOpen className="h-6 w-6" />} title={MAKER_NAME} hint={t('hub.loadingArticle')} />
      )}
    </div>
  );
}

export function ArchivePopout() {
  useLang();
  const posts = useContentPostStore((s) => s.posts);
  const stories = useMemo(() => posts.filter((p) => p.showInOverview !== false), [posts]);
  const [activeId, setActiveId] = useState<string | null>(null);
  const active = stories.find((s) => s.id === activeId) ?? stories[0] ?? null;
  return (
    <div className="relative h-full text-neutral-100">
      <DragStrip />
      <ArchiveView stories={stories} activeStory={active} onClose={closeThisWindow} onSetActiveStory={(s) => setActiveId(s.id)} />
    </div>
  );
}
