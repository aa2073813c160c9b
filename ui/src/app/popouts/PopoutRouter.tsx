// A popout window's page: picks the view by the address's "window" key.
import { useEffect } from 'react';
import { ToastViewport } from '../../shared/ui';
import { isWindowsUserAgent } from '../../shared/lib/platform';
import { useWindowDragRegions } from '../shell/windowDrag';
import { startCrossWindowSync } from '../sync/crossWindowSync';
import { pageSyncChannels } from '../sync/syncChannels';
import type { PopoutQuery } from './popoutQuery';
import { AdminPopout, ArchivePopout, ArticlePopout, PluginDetailPopout, UnknownPopout } from './PopoutViews';

function PopoutView({ query }: { query: PopoutQuery }) {
  switch (query.window) {
    case 'article':
      return <ArticlePopout storyId={query.storyId} initialStory={query.initialStory} />;
    case 'archive':
      return <ArchivePopout />;
    case 'plugin-detail':
      return <PluginDetailPopout pluginId={query.pluginId} />;
    case 'admin':
      return <AdminPopout />;
    default:
      return <UnknownPopout />;
  }
}

export function PopoutRouter({ query }: { query: PopoutQuery }) {
  useWindowDragRegions();
  useEffect(() => {
    if (isWindowsUserAgent()) document.documentElement.classList.add('win-effect');
    return startCrossWindowSync(pageSyncChannels());
  }, []);
  return (
    <div className="kivo-frame relative h-full overflow-hidden" data-popout={query.window}>
      <PopoutView query={query} />
      <ToastViewport />
    </div>
  );
}
