// The media section: a cover image (upload, crop), a video (address, lookup,
// display window) or nothing.
import { useState } from 'react';
import { cropStyle, fetchVideoView, POST_TEXT_LIMITS, type HubPost } from '@/domain/content';
import { apiErrorMessage } from '@/shared/api';
import { t } from '@/shared/i18n';
import { Button, NumberField, Switch, toast } from '@/shared/ui';
import { adminApi } from '../api/adminApi';
import { Field, INPUT, LimitedText } from '../plugins/fields';
import { MAX_COVER_BYTES, videoAddressProblem } from './contentModel';
import { VideoWindow } from './VideoWindow';

type Write = (patch: Partial<HubPost>) => void;

const TABS: { type: HubPost['mediaType']; label: string }[] = [
  { type: 'image', label: 'adminContent.mediaImage' },
  { type: 'video', label: 'adminContent.mediaVideo' },
  { type: 'none', label: 'adminContent.mediaNone' },
];

function CoverPreview({ post }: { post: HubPost }) {
  const [failed, setFailed] = useState<string | null>(null);
  const style = cropStyle(post.crop);
  if (!post.imageSrc || failed === post.imageSrc) {
    return (
      <div className="flex aspect-video items-center justify-center rounded-xl border border-dashed border-white/10 bg-black/30 px-4 text-center text-xs text-rose-300">
        {t('adminContent.imageFailed', { src: post.imageSrc || t('adminContent.emptySrc') })}
      </div>
    );
  }
  return (
    <div className="aspect-video overflow-hidden rounded-xl border border-white/10 bg-black">
      <img src={post.imageSrc} alt="" onError={() => setFailed(post.imageSrc)} className="h-full w-full object-cover" style={{ objectPosition: style.objectPosition, transform: style.transform }} />
    </div>
  );
}

function readView(reply: unknown): { title: string; duration: number; pic: string } {
  const r = (reply ?? {}) as Record<string, unknown>;
  return { title: typeof r.title === 'string' ? r.title : '', duration: typeof r.duration === 'number' ? r.duration : 0, pic: typeof r.pic === 'string' ? r.pic : '' };
}

export function MediaSection({ post, write, uploads, onCrop }: { post: HubPost; write: Write; uploads: string[]; onCrop: () => void }) {
  const [uploading, setUploading] = useState(false);
  const [videoText, setVideoText] = useState(post.videoUrl ?? '');
  const [videoWindow, setVideoWindow] = useState(false);

  const uploadCover = async (file: File) => {
    if (file.size > MAX_COVER_BYTES) {
      toast.error(t('adminContent.coverTooLarge'));
      return;
    }
    setUploading(true);
    try {
      const { url } = await adminApi.uploadImage(file);
      uploads.push(url);
      write({ imageSrc: url, imageSrcDirty: true, mediaType: 'image', crop: { x: 50, y: 45, zoom: 1 } });
      toast.success(t('adminContent.coverUploaded'));
    } catch (error) {
      console.warn('cover upload failed', apiErrorMessage(error, ''));
      toast.error(t('adminContent.coverUploadFailed'));
    } finally {
      setUploading(false);
    }
  };

  const confirmVideo = async () => {
    const problem = videoAddressProblem(videoText);
    if (problem) {
      toast.error(problem);
      return;
    }
    const url = videoText.trim();
    write({ mediaType: 'video', videoUrl: url });
    toast.success(t('adminContent.videoConfirmed'));
    try {
      const view = readView(await fetchVideoView(url));
      write({ ...(view.duration > 0 ? { videoDurationSec: view.duration } : {}), ...(view.pic ? { imageSrc: view.pic } : {}) });
      toast.success(t('adminContent.videoRead', { title: view.title, minutes: Math.round(view.duration / 60) }));
    } catch (error) {
      const code = (error as { code?: unknown } | null)?.code;
      toast.error(t(code === 'BILIBILI_NOT_FOUND' ? 'adminContent.videoNotFound' : 'adminContent.videoLookupFailed'));
    }
  };

  return (
    <div className="flex flex-col gap-3">
      <div role="tablist" aria-label={t('adminContent.mediaTabs')} className="flex gap-1">
        {TABS.map((tab) => (
          <button key={tab.type} type="button" role="tab" aria-selected={post.mediaType === tab.type} onClick={() => write({ mediaType: tab.type })} className={`rounded-md px-3 py-1 text-sm ${post.mediaType === tab.type ? 'bg-white/10 text-white' : 'text-neutral-400 hover:text-neutral-200'}`}>
            {t(tab.label)}
          </button>
        ))}
      </div>
      {post.mediaType === 'image' && (
        <div className="grid grid-cols-[minmax(0,1fr)_auto] items-start gap-3">
          <CoverPreview key={post.imageSrc} post={post} />
          <div className="flex flex-col gap-2">
            <label className="inline-flex cursor-pointer items-center justify-center rounded-lg border border-white/10 bg-white/5 px-4 py-2 text-sm text-neutral-100 hover:bg-white/10">
              {t(uploading ? 'adminContent.uploading' : 'adminContent.uploadCover')}
              <input
                type="file"
                aria-label={t('adminContent.uploadCover')}
                className="sr-only"
                accept="image/*"
                disabled={uploading}
                onChange={(e) => {
                  const file = e.target.files?.[0];
                  e.target.value = '';
                  if (file) void uploadCover(file);
                }}
              />
            </label>
            <Button variant="secondary" onClick={onCrop}>{t('adminContent.crop')}</Button>
          </div>
        </div>
      )}
      {post.mediaType === 'video' && (
        <div className="flex flex-col gap-3">
          <div className="flex gap-2">
            <input aria-label={t('adminContent.videoUrl')} className={INPUT} placeholder="https://www.bilibili.com/video/BV…" value={videoText} onChange={(e) => setVideoText(e.target.value)} />
            <Button variant="secondary" className="shrink-0" onClick={() => void confirmVideo()}>{t('adminContent.confirm')}</Button>
          </div>
          <div className="grid grid-cols-3 gap-3">
            <Field label={t('adminContent.duration')}>
              <NumberField min={1} className={INPUT} value={post.videoDurationSec} onChange={(videoDurationSec) => write({ videoDurationSec })} />
            </Field>
            <Field label={t('adminContent.curatedBy')}>
              <LimitedText value={post.curatedBy ?? ''} limit={POST_TEXT_LIMITS.curatedBy} onChange={(curatedBy) => write({ curatedBy })} />
            </Field>
            <Field label={t('adminContent.cardCredit')}>
              <LimitedText value={post.cardCredit ?? ''} limit={POST_TEXT_LIMITS.cardCredit} onChange={(cardCredit) => write({ cardCredit })} />
            </Field>
          </div>
          <div className="flex flex-wrap items-center gap-4 text-xs text-neutral-300">
            <Switch checked={post.videoJump === true} onChange={(v) => write({ videoJump: v })} label={t('adminContent.videoJump')} />
            <span className="text-neutral-500">{t('adminContent.loopGap')}</span>
            {(['black', 'image'] as const).map((mode) => (
              <label key={mode} className="flex items-center gap-1.5">
                <input type="radio" name="posterMode" checked={(post.posterMode ?? 'black') === mode} onChange={() => write({ posterMode: mode })} />
                {t(mode === 'black' ? 'adminContent.posterBlack' : 'adminContent.posterImage')}
              </label>
            ))}
            <Button variant="secondary" className="ml-auto px-3 py-1 text-xs" onClick={() => setVideoWindow(true)}>{t('adminContent.videoSettings')}</Button>
          </div>
          {videoWindow && <VideoWindow post={post} onClose={() => setVideoWindow(false)} />}
        </div>
      )}
      {post.mediaType === 'none' && <p className="text-xs text-neutral-500">{t('adminContent.mediaNoneHint')}</p>}
    </div>
  );
}
