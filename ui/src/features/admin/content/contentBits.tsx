// Small pieces the content list and editor share: the status badge and the cropped cover.
import { cropStyle, type HubPost, type PostStatus } from '@/domain/content';
import { statusLabel } from './contentLabels';

const STATUS_TONE: Record<PostStatus, string> = {
  published: 'bg-emerald-400/15 text-emerald-300',
  scheduled: 'bg-sky-400/15 text-sky-300',
  draft: 'bg-white/8 text-neutral-300',
  archived: 'bg-rose-400/10 text-rose-300',
};

export function StatusBadge({ status }: { status: PostStatus }) {
  return <span className={`inline-flex rounded-full px-2 py-0.5 text-[11px] font-medium whitespace-nowrap ${STATUS_TONE[status]}`}>{statusLabel(status)}</span>;
}

export function CoverThumb({ post, className }: { post: HubPost; className: string }) {
  if (!post.imageSrc) return <div className={`${className} rounded-md border border-dashed border-white/10 bg-white/3`} />;
  const style = cropStyle(post.crop);
  return (
    <div className={`${className} overflow-hidden rounded-md border border-white/10`}>
      <img src={post.imageSrc} alt="" className="h-full w-full object-cover" style={{ objectPosition: style.objectPosition, transform: style.transform }} />
    </div>
  );
}

