// The Hub tab: the posts store laid out in the Hub page; a story opens in
// the article popout, the archive in its own popout.
import { useEffect, useMemo, useState } from 'react';
import { buildHubLayout, useContentPostStore } from '@/domain/content';
import { openArchivePopout, openStory } from '@/shared/popouts';
import { ScrollArea } from '@/shared/ui';
import { HubPage } from './HubPage';

const WIDE_PX = 1180;

/** Eight latest posts in a wide window (two rows of four), nine otherwise (three of three). */
function useLatestLimit(): number {
  const read = () => (window.innerWidth > WIDE_PX ? 8 : 9);
  const [limit, setLimit] = useState(read);
  useEffect(() => {
    const onResize = () => setLimit(read());
    window.addEventListener('resize', onResize);
    return () => window.removeEventListener('resize', onResize);
  }, []);
  return limit;
}

/** `active`: the Hub is the tab shown; its rotators hold still otherwise. */
export function HubSurface({ onOpenMarket, active = true }: { onOpenMarket: () => void; active?: boolean }) {
  const posts = useContentPostStore((s) => s.posts);
  const layout = useMemo(() => buildHubLayout(posts), [posts]);
  const latestLimit = useLatestLimit();
  const first = layout.featureRotationStories[0];
  return (
    <ScrollArea>
      <HubPage
        layout={layout}
        onSelectStory={openStory}
        onReadLatest={() => first && openStory(first)}
        onArchive={openArchivePopout}
        latestLimit={latestLimit}
        onOpenMarket={onOpenMarket}
        paused={!active}
      />
    </ScrollArea>
  );
}
