// The video display window: which part of the clip a card shows (a preset
// ratio or a custom one, zoom and position), tried on the real player.
import { useState } from 'react';
import { normalizeVideoAspect, VIDEO_ASPECT_PRESETS, type HubPost, type VideoAspect } from '@/domain/content';
import { t } from '@/shared/i18n';
import { Button, Modal, NumberField, toast } from '@/shared/ui';
import { writePost } from './contentActions';
import { aspectLabel } from './contentLabels';
import { Slider } from './CropWindow';
import { useEditorSession } from './editorSession';
import { usePreviewViews } from './previewViews';

export function VideoWindow({ post, onClose }: { post: HubPost; onClose: () => void }) {
  const { HubVideo } = usePreviewViews();
  const [aspect, setAspect] = useState<VideoAspect>(() => (post.videoAspect ? normalizeVideoAspect(post.videoAspect) : { preset: '16:9', zoom: 1, x: 50, y: 50 }));
  const set = (changes: Partial<VideoAspect>) => setAspect((a) => ({ ...a, ...changes }));
  const video = (post.videoUrl ?? '').trim();
  return (
    <Modal open title={t('adminContent.videoWindowTitle')} onClose={onClose} closeLabel={t('adminContent.closeVideoWindow')} width="max-w-3xl">
      <div className="flex flex-col gap-4 p-6">
        <div className="overflow-hidden rounded-xl border border-white/10 bg-black" data-testid="video-window-player">
          {video ? (
            HubVideo ? <HubVideo story={{ ...post, videoAspect: aspect }} detail loop={false} /> : <p className="p-6 text-xs text-neutral-500">{video}</p>
          ) : (
            <p className="p-8 text-center text-sm text-neutral-400">{t('adminContent.videoFirst')}</p>
          )}
        </div>
        <div className="flex flex-wrap gap-1.5" role="group" aria-label={t('adminContent.presets')}>
          {VIDEO_ASPECT_PRESETS.map((preset) => (
            <button
              key={preset}
              type="button"
              aria-pressed={aspect.preset === preset}
              onClick={() => set(preset === 'custom' ? { preset, customRatio: aspect.customRatio ?? 1.85 } : { preset })}
              className={`rounded-md px-2.5 py-1 text-xs ${aspect.preset === preset ? 'bg-amber-300/20 text-amber-100' : 'bg-white/5 text-neutral-300 hover:bg-white/10'}`}
            >
              {aspectLabel(preset)}
            </button>
          ))}
        </div>
        {aspect.preset === 'custom' && (
          <label className="flex items-center gap-3 text-xs text-neutral-400">
            <span className="w-20">{t('adminContent.ratio')}</span>
            <NumberField min={0.2} max={4} step={0.05} value={aspect.customRatio ?? 1.85} onChange={(customRatio) => set({ customRatio })} className="w-24 rounded-md border border-white/10 bg-black/30 px-2 py-1 text-neutral-100" />
          </label>
        )}
        <Slider label={t('adminContent.zoom')} value={aspect.zoom} min={1} max={2} step={0.05} onChange={(zoom) => set({ zoom })} />
        <Slider label="X" value={aspect.x} min={0} max={100} step={1} unit="%" onChange={(x) => set({ x })} />
        <Slider label="Y" value={aspect.y} min={0} max={100} step={1} unit="%" onChange={(y) => set({ y })} />
        <div className="flex justify-end gap-2">
          <Button variant="ghost" onClick={onClose}>{t('adminContent.closeVideoWindow')}</Button>
          <Button
            variant="primary"
            onClick={() => {
              writePost(post.id, { videoAspect: aspect });
              useEditorSession.getState().retakeBaseline();
              toast.success(t('adminContent.windowSaved'));
            }}
          >
            {t('adminContent.saveWindow')}
          </Button>
        </div>
      </div>
    </Modal>
  );
}
