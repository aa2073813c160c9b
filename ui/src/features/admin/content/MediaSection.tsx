// The media section: a cover image (upload, crop), a video (address, lookup,
// display window) or nothing.
import { useState } from 'react';
import { cropStyle, fetchVideoView, type HubPost } from '@/domain/content';
import { apiErrorMessage } from '@/shared/api';
import { Button, NumberField, Switch, toast } from '@/shared/ui';
import { adminApi } from '../api/adminApi';
import { Field, INPUT } from '../plugins/fields';
import { MAX_COVER_BYTES, videoAddressProblem } from './contentModel';
import { VideoWindow } from './VideoWindow';

type Write = (patch: Partial<HubPost>) => void;

const TABS: { type: HubPost['mediaType']; label: string }[] = [
  { type: 'image', label: '图片封面' },
  { type: 'video', label: '视频' },
  { type: 'none', label: '无媒体' },
];

function CoverPreview({ post }: { post: HubPost }) {
  const [failed, setFailed] = useState<string | null>(null);
  const style = cropStyle(post.crop);
  if (!post.imageSrc || failed === post.imageSrc) {
    return (
      <div className="flex aspect-video items-center justify-center rounded-xl border border-dashed border-white/10 bg-black/30 px-4 text-center text-xs text-rose-300">
        {`图片加载失败：${post.imageSrc || '(empty src)'}`}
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
      toast.error('图片超过 5MB 限制，请压缩后再上传');
      return;
    }
    setUploading(true);
    try {
      const { url } = await adminApi.uploadImage(file);
      uploads.push(url);
      write({ imageSrc: url, imageSrcDirty: true, mediaType: 'image', crop: { x: 50, y: 45, zoom: 1 } });
      toast.success('封面已上传到服务器，保存文章后生效');
    } catch (error) {
      console.warn('cover upload failed', apiErrorMessage(error, ''));
      toast.error('封面上传失败');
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
    toast.success('视频已确认');
    try {
      const view = readView(await fetchVideoView(url));
      write({ ...(view.duration > 0 ? { videoDurationSec: view.duration } : {}), ...(view.pic ? { imageSrc: view.pic } : {}) });
      toast.success(`已解析：${view.title}（约 ${Math.round(view.duration / 60)} 分钟）`);
    } catch (error) {
      const code = (error as { code?: unknown } | null)?.code;
      toast.error(code === 'BILIBILI_NOT_FOUND' ? '视频不存在或已被删除，请检查链接' : '解析失败（网络不可达），时长请手动填写');
    }
  };

  return (
    <div className="flex flex-col gap-3">
      <div role="tablist" aria-label="媒体" className="flex gap-1">
        {TABS.map((tab) => (
          <button key={tab.type} type="button" role="tab" aria-selected={post.mediaType === tab.type} onClick={() => write({ mediaType: tab.type })} className={`rounded-md px-3 py-1 text-sm ${post.mediaType === tab.type ? 'bg-white/10 text-white' : 'text-neutral-400 hover:text-neutral-200'}`}>
            {tab.label}
          </button>
        ))}
      </div>
      {post.mediaType === 'image' && (
        <div className="grid grid-cols-[minmax(0,1fr)_auto] items-start gap-3">
          <CoverPreview key={post.imageSrc} post={post} />
          <div className="flex flex-col gap-2">
            <label className="inline-flex cursor-pointer items-center justify-center rounded-lg border border-white/10 bg-white/5 px-4 py-2 text-sm text-neutral-100 hover:bg-white/10">
              {uploading ? '上传中…' : '上传封面'}
              <input
                type="file"
                aria-label="上传封面"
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
            <Button variant="secondary" onClick={onCrop}>裁切</Button>
          </div>
        </div>
      )}
      {post.mediaType === 'video' && (
        <div className="flex flex-col gap-3">
          <div className="flex gap-2">
            <input aria-label="视频 URL" className={INPUT} placeholder="https://www.bilibili.com/video/BV…" value={videoText} onChange={(e) => setVideoText(e.target.value)} />
            <Button variant="secondary" onClick={() => void confirmVideo()}>确认</Button>
          </div>
          <div className="grid grid-cols-3 gap-3">
            <Field label="时长（秒）">
              <NumberField min={1} className={INPUT} value={post.videoDurationSec} onChange={(videoDurationSec) => write({ videoDurationSec })} />
            </Field>
            <Field label="Curated by">
              <input className={INPUT} value={post.curatedBy ?? ''} onChange={(e) => write({ curatedBy: e.target.value })} />
            </Field>
            <Field label="Card credit">
              <input className={INPUT} value={post.cardCredit ?? ''} onChange={(e) => write({ cardCredit: e.target.value })} />
            </Field>
          </div>
          <div className="flex flex-wrap items-center gap-4 text-xs text-neutral-300">
            <Switch checked={post.videoJump === true} onChange={(v) => write({ videoJump: v })} label="点击跳转 B 站" />
            <span className="text-neutral-500">循环间隔</span>
            {(['black', 'image'] as const).map((mode) => (
              <label key={mode} className="flex items-center gap-1.5">
                <input type="radio" name="posterMode" checked={(post.posterMode ?? 'black') === mode} onChange={() => write({ posterMode: mode })} />
                {mode === 'black' ? '黑屏（推荐，视频即封面）' : '封面图'}
              </label>
            ))}
            <Button variant="secondary" className="ml-auto px-3 py-1 text-xs" onClick={() => setVideoWindow(true)}>设定</Button>
          </div>
          {videoWindow && <VideoWindow post={post} onClose={() => setVideoWindow(false)} />}
        </div>
      )}
      {post.mediaType === 'none' && <p className="text-xs text-neutral-500">卡片不显示封面和视频。</p>}
    </div>
  );
}
