import type { NewWindowOptions } from '@/shared/bridge';

// The four popout windows: one window per kind, addressed by label.
export type PopoutKind = 'article' | 'archive' | 'plugin-detail' | 'admin';

export type PopoutSpec = { kind: PopoutKind } & Pick<
  NewWindowOptions,
  'url' | 'title' | 'width' | 'height' | 'minWidth' | 'minHeight'
>;

export const POPOUT_LABEL_PREFIX = 'kivo-popout-';

export function popoutLabel(kind: PopoutKind): string {
  return POPOUT_LABEL_PREFIX + kind;
}

/** A Hub story as the popouts carry it; its note bodies stay behind. */
export interface StoryRef {
  id: string;
  title: string;
  blocks?: unknown;
  blocksEn?: unknown;
  [field: string]: unknown;
}

/** The one check for a story handed to a popout, by address or by event: it needs its id and title. */
export function isStoryRef(value: unknown): value is StoryRef {
  if (!value || typeof value !== 'object' || Array.isArray(value)) return false;
  const story = value as Partial<StoryRef>;
  return typeof story.id === 'string' && story.id !== '' && typeof story.title === 'string';
}

export function storyWithoutBlocks(story: StoryRef): StoryRef {
  const { blocks: _blocks, blocksEn: _blocksEn, ...rest } = story;
  return rest as StoryRef;
}

// The native side clamps each size to the monitor's work area; the minimum
// height fits a 1280x720 screen at scale 1.25 less a desktop panel.
const MIN_HEIGHT = 540;
const WIDE = { width: 1219, height: 950, minWidth: 960, minHeight: MIN_HEIGHT };

export function articleSpec(story: StoryRef): PopoutSpec {
  const url =
    'index.html?window=article&story=' +
    encodeURIComponent(story.id) +
    '&storyData=' +
    encodeURIComponent(JSON.stringify(storyWithoutBlocks(story)));
  return { kind: 'article', url, title: story.title, width: 980, height: 950, minWidth: 720, minHeight: MIN_HEIGHT };
}

export function archiveSpec(title: string): PopoutSpec {
  return { kind: 'archive', url: 'index.html?window=archive', title, ...WIDE };
}

export function pluginDetailSpec(pluginId: string, name: string): PopoutSpec {
  return {
    kind: 'plugin-detail',
    url: 'index.html?window=plugin-detail&plugin=' + encodeURIComponent(pluginId),
    title: name,
    ...WIDE,
  };
}

export function adminSpec(title: string): PopoutSpec {
  return { kind: 'admin', url: 'index.html?window=admin', title, ...WIDE };
}
