// The picture that follows the pointer while stills are dragged out: the
// card or row drawn to a PNG, its rounded corners kept, saved by the shell.
import { toPng } from 'html-to-image';
import { saveDragPreview } from '@/shared/bridge';

const BACKGROUND = '#17181c';

function loadImage(src: string): Promise<HTMLImageElement> {
  return new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () => resolve(image);
    image.onerror = () => reject(new Error('Failed to load preview image'));
    image.src = src;
  });
}

/** Clips a PNG to a rectangle with arc corners; the unclipped picture without a drawing context. */
export async function roundCorners(dataUrl: string, radius: number): Promise<string> {
  const image = await loadImage(dataUrl);
  const width = image.naturalWidth;
  const height = image.naturalHeight;
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext('2d');
  if (!context) return dataUrl;
  const r = Math.min(radius, width / 2, height / 2);
  context.beginPath();
  context.moveTo(r, 0);
  context.arcTo(width, 0, width, height, r);
  context.arcTo(width, height, 0, height, r);
  context.arcTo(0, height, 0, 0, r);
  context.arcTo(0, 0, width, 0, r);
  context.closePath();
  context.clip();
  context.drawImage(image, 0, 0);
  return canvas.toDataURL('image/png');
}

/** Draws the element and stores the picture; its path, or '' on any failure. */
export async function makeDragPreview(element: HTMLElement): Promise<string> {
  try {
    let dataUrl = await toPng(element, {
      pixelRatio: 1,
      backgroundColor: BACKGROUND,
      skipFonts: true,
      style: { contentVisibility: 'visible', transform: 'none', animation: 'none' },
    });
    const radius = getComputedStyle(element).borderTopLeftRadius;
    const px = /^([\d.]+)px$/.exec(radius);
    if (px && Number(px[1]) > 0) dataUrl = await roundCorners(dataUrl, Number(px[1]));
    return await saveDragPreview(dataUrl);
  } catch (error) {
    console.warn('makeDragPreview failed:', error);
    return '';
  }
}
