// What sits on top of every story: its clip, its cover image, or a drawing.
import { useState } from 'react';
import type { HubPost } from '@/domain/content';
import { checkImageAddress, CroppedImage } from '@/domain/content';
import { HubVideo } from '../video/HubVideo';
import { VisualPlaceholder } from './VisualPlaceholder';

export type MediaStory = Pick<
  HubPost,
  'title' | 'mediaType' | 'videoUrl' | 'videoDurationSec' | 'videoAspect' | 'posterMode' | 'imageSrc' | 'crop' | 'visual' | 'tone'
>;

interface MediaBoxProps {
  story: MediaStory;
  compact?: boolean;
  detail?: boolean;
  active?: boolean;
}

export function isVideoStory(story: Pick<HubPost, 'mediaType' | 'videoUrl'>): boolean {
  return story.mediaType === 'video' && !!story.videoUrl;
}

export function MediaBox({ story, compact = false, detail = false, active = true }: MediaBoxProps) {
  const size = detail ? 'hub-media-detail aspect-video w-full' : compact ? 'hub-media-compact aspect-[16/9] w-full' : 'hub-media-standard h-full w-full';
  const image = checkImageAddress(story.imageSrc);
  // A cover that fails to load gives way to the drawing.
  const [failed, setFailed] = useState<string | null>(null);
  let content;
  if (isVideoStory(story)) {
    content = <HubVideo story={story} compact={compact} detail={detail} active={active} loop={!detail} />;
  } else if (image && failed !== image) {
    content = <CroppedImage src={image} crop={story.crop} onError={() => setFailed(image)} />;
  } else {
    content = <VisualPlaceholder visual={story.visual} tone={story.tone} />;
  }
  return (
    <div className={`hub-media ${size} relative overflow-hidden bg-neutral-900`} data-media={isVideoStory(story) ? 'video' : image ? 'image' : 'visual'}>
      {content}
    </div>
  );
}
