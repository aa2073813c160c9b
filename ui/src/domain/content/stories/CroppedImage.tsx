// A story's picture framed by its crop (focus point and zoom), asked for once
// it comes near the view.
import { NearViewImage } from '@/shared/ui';
import { cropStyle } from '../model/hubConstants';
import type { Crop } from '../model/hubPost';

export function CroppedImage({ src, crop, onError }: { src: string; crop: Crop | undefined; onError: () => void }) {
  const { objectPosition, transform } = cropStyle(crop);
  return (
    <NearViewImage src={src} alt="" draggable={false} loading="lazy" onError={onError} className="h-full w-full object-cover" style={{ objectPosition, transform }} />
  );
}
