// A popout window's page: picks the view by the address's "window" key.
import { useEffect } from 'react';
import { useAuthStore } from '@/domain/auth';
import { useContentPostStore } from '@/domain/content';
import { AuthModal } from '@/features/account';
import { AdminPopout, type AdminPreviewViews } from '@/features/admin';
import { ArchivePopout, ArticlePopout, HubPage, HubVideo } from '@/features/hub';
import { MarketStoryRail } from '@/features/market';
import { PluginDetailPopout } from '@/features/plugin-detail';
import { isWindowsUserAgent } from '@/shared/lib/platform';
import type { PopoutQuery } from '@/shared/popouts';
import { ToastViewport } from '@/shared/ui';
import { useWindowDragRegions } from '@/shared/window';
import { startCrossWindowSync } from '../sync/crossWindowSync';
import { pageSyncChannels } from '../sync/syncChannels';
import { UnknownPopout } from './UnknownPopout';
import { applySharedQuestions, DeleteForGoodDialog, useInstallStore } from '@/domain/installs';

const ADMIN_PREVIEWS: AdminPreviewViews = { HubPage, HubVideo, MarketRail: MarketStoryRail };

function PopoutView({ query }: { query: PopoutQuery }) {
  switch (query.window) {
    case 'article':
      return <ArticlePopout storyId={query.storyId} initialStory={query.initialStory} />;
    case 'archive':
      return <ArchivePopout />;
    case 'plugin-detail':
      return <PluginDetailPopout pluginId={query.pluginId} />;
    case 'admin':
      return <AdminPopout previews={ADMIN_PREVIEWS} />;
    default:
      return <UnknownPopout />;
  }
}

export function PopoutRouter({ query }: { query: PopoutQuery }) {
  useWindowDragRegions();
  useEffect(() => {
    if (isWindowsUserAgent()) document.documentElement.classList.add('win-effect');
    // The main window runs the start-up migrations; a popout reads the file as
    // it is (a root the user cleared stays cleared).
    void useInstallStore.getState().reloadManifest();
    // A large download asked about from a Market card is answered here.
    applySharedQuestions();
    void useAuthStore.getState().bootstrap();
    // An article may have arrived on the server since the main window merged.
    if (query.window === 'article') void useContentPostStore.getState().hydrateFromApi();
    return startCrossWindowSync(pageSyncChannels());
    // The router's window kind never changes for the page's life.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);
  return (
    <div className="kivo-frame relative h-full overflow-hidden" data-popout={query.window}>
      <PopoutView query={query} />
      <AuthModal />
      <DeleteForGoodDialog />
      <ToastViewport />
    </div>
  );
}
