// The cover crop window: focal point and zoom, written to the post as the
// sliders move.
import { cropStyle, DEFAULT_CROP, useContentPostStore, type Crop } from '@/domain/content';
import { t } from '@/shared/i18n';
import { Button, Modal, toast } from '@/shared/ui';
import { writePost } from './contentActions';
import { useEditorSession } from './editorSession';

export function Slider({ label, value, min, max, step, unit, onChange }: { label: string; value: number; min: number; max: number; step: number; unit?: string; onChange: (v: number) => void }) {
  return (
    <label className="flex items-center gap-3 text-xs text-neutral-400">
      <span className="w-20 shrink-0">{label}</span>
      <input type="range" aria-label={label} min={min} max={max} step={step} value={value} onChange={(e) => onChange(Number(e.target.value))} className="flex-1 accent-amber-300" />
      <span className="w-12 text-right tabular-nums text-neutral-200">{unit === '%' ? `${Math.round(value)}%` : value.toFixed(2)}</span>
    </label>
  );
}

export function CropWindow({ postId, onClose }: { postId: string; onClose: () => void }) {
  const post = useContentPostStore((s) => s.posts.find((p) => p.id === postId));
  if (!post) return null;
  const crop = post.crop ?? DEFAULT_CROP;
  const set = (changes: Partial<Crop>) => writePost(post.id, { crop: { ...crop, ...changes } });
  const style = cropStyle(crop);
  return (
    <Modal open title={t('adminContent.cropTitle')} onClose={onClose} width="max-w-2xl">
      <div className="flex flex-col gap-4 p-6">
        <div className="relative aspect-video overflow-hidden rounded-xl border border-white/10 bg-black">
          {post.imageSrc && <img src={post.imageSrc} alt="" className="h-full w-full object-cover" style={{ objectPosition: style.objectPosition, transform: style.transform }} />}
          <span aria-hidden className="pointer-events-none absolute h-4 w-4 -translate-x-1/2 -translate-y-1/2 rounded-full border-2 border-amber-300 shadow" style={{ left: `${crop.x}%`, top: `${crop.y}%` }} />
        </div>
        <Slider label={t('adminContent.focalX')} value={crop.x} min={0} max={100} step={1} unit="%" onChange={(x) => set({ x })} />
        <Slider label={t('adminContent.focalY')} value={crop.y} min={0} max={100} step={1} unit="%" onChange={(y) => set({ y })} />
        <Slider label={t('adminContent.zoom')} value={crop.zoom} min={1} max={1.8} step={0.05} onChange={(zoom) => set({ zoom })} />
        <div className="flex justify-end">
          <Button
            variant="primary"
            onClick={() => {
              writePost(post.id, { crop: { ...crop } });
              useEditorSession.getState().retakeBaseline();
              toast.success(t('adminContent.cropSaved'));
              onClose();
            }}
          >
            {t('adminContent.saveCrop')}
          </Button>
        </div>
      </div>
    </Modal>
  );
}
