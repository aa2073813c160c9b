// A story's picture framed by its crop (focus point and zoom).
import { cropStyle } from '../model/hubConstants';
import type { Crop } from '../model/hubPost';

export function CroppedImage({ src, crop, onError }: { src: string; crop: Crop | undefined; onError: () => void }) {
  const { objectPosition, transform } = cropStyle(crop);
  return (
    <img src={src} alt="" draggable={false} loading="lazy" onError={onError} className="h-full w-full object-cover" style={{ objectPosition, transform }} />
  );
}
