// Views of other features the content editor shows its post in (the Hub page,
// the Market's story rail and the video player). The app hands them in: features do not import each
// other.
import { createContext, useContext, type ComponentType } from 'react';
import type { HubLayout, HubPost } from '@/domain/content';

export interface AdminPreviewViews {
  HubPage?: ComponentType<{ layout: HubLayout; onSelectStory: (story: HubPost) => void; onReadLatest: () => void; onArchive: () => void; preview?: boolean }>;
  MarketRail?: ComponentType<{ stories: HubPost[] }>;
  HubVideo?: ComponentType<{ story: Pick<HubPost, 'videoUrl' | 'videoDurationSec' | 'videoAspect' | 'posterMode' | 'imageSrc' | 'visual' | 'title'>; detail?: boolean; loop?: boolean; active?: boolean }>;
}

export const AdminPreviewContext = createContext<AdminPreviewViews>({});

export const usePreviewViews = () => useContext(AdminPreviewContext);
