import { isStoryRef, type StoryRef } from './popoutKinds';

export interface PopoutQuery {
  window: string;
  storyId: string;
  initialStory: StoryRef | null;
  pluginId: string;
}

/** Reads a popout's address; a story payload that does not parse or lacks its id or title counts as none. */
export function parsePopoutQuery(search: string): PopoutQuery | null {
  const params = new URLSearchParams(search);
  const kind = params.get('window');
  if (kind === null) return null;
  let initialStory: StoryRef | null = null;
  try {
    const parsed: unknown = JSON.parse(params.get('storyData') ?? '');
    if (isStoryRef(parsed)) initialStory = parsed;
  } catch {
    initialStory = null;
  }
  return { window: kind, storyId: params.get('story') ?? '', initialStory, pluginId: params.get('plugin') ?? '' };
}
