// The floating preview: the post as the Hub, the Market's story rail and the
// article would show it, in a panel the user moves and resizes inside the window.
import { useRef, useState, type PointerEvent as ReactPointerEvent } from 'react';
import { cropStyle, kickerLabel, NoteRenderer, useContentPostStore, type HubPost } from '@/domain/content';
import { t, useLang } from '@/shared/i18n';
import { CloseButton } from '@/shared/ui';
import { activeSlots, clampPreviewPosition, clampPreviewSize, previewLayout, previewMarketStories } from './contentModel';
import { usePreviewViews } from './previewViews';

type Tab = 'hub' | 'market' | 'article';
const TABS: { id: Tab; label: string }[] = [
  { id: 'hub', label: 'topbar.hub' },
  { id: 'market', label: 'topbar.market' },
  { id: 'article', label: 'adminContent.previewArticle' },
];

const view = () => ({ width: window.innerWidth, height: window.innerHeight });
const noop = () => undefined;

function Cover({ post }: { post: HubPost }) {
  if (!post.imageSrc || post.mediaType === 'none') return null;
  const style = cropStyle(post.crop);
  return <img src={post.imageSrc} alt="" className="aspect-video w-full rounded-xl object-cover" style={{ objectPosition: style.objectPosition, transform: style.transform }} />;
}

function MarketCard({ post }: { post: HubPost }) {
  const lang = useLang();
  return (
    <div className="w-72 overflow-hidden rounded-2xl border border-white/10 bg-white/4">
      <Cover post={post} />
      <div className="p-4">
        <p className="text-[11px] uppercase tracking-wide text-amber-300" data-user-content>{kickerLabel(post.kicker, lang)}</p>
        <p className="mt-1 font-display text-base font-semibold text-neutral-50" data-user-content={post.title ? true : undefined}>{post.title || t('adminContent.untitled')}</p>
        <p className="mt-1 line-clamp-3 text-xs text-neutral-400" data-user-content>{post.body}</p>
      </div>
    </div>
  );
}

/** The Market's side: its story rail as it would show with this post published, inert (no actions). */
function MarketTab({ posts, post }: { posts: HubPost[]; post: HubPost }) {
  const { MarketRail } = usePreviewViews();
  const stories = previewMarketStories(posts, post);
  const inRail = stories.some((s) => s.id === post.id);
  return (
    <div className="flex gap-6 py-6" data-testid="preview-market">
      <div className="flex flex-1 flex-col gap-2 rounded-2xl border border-dashed border-white/10 p-6 text-xs text-neutral-500">
        <span>Market</span>
        {!inRail && <span>{t('adminContent.notInMarket')}</span>}
      </div>
      {MarketRail ? (
        stories.length > 0 && (
          <div {...{ inert: '' }} className="flex">
            <MarketRail stories={stories} />
          </div>
        )
      ) : (
        <MarketCard post={post} />
      )}
    </div>
  );
}

function Article({ post }: { post: HubPost }) {
  const lang = useLang();
  const { HubVideo } = usePreviewViews();
  return (
    <article className="mx-auto flex max-w-3xl flex-col gap-4 py-6">
      <p className="text-xs uppercase tracking-wide text-amber-300" data-user-content>{kickerLabel(post.kicker, lang)}</p>
      <h1 className="font-display text-3xl font-semibold text-neutral-50" data-user-content={post.title ? true : undefined}>{post.title || t('adminContent.untitled')}</h1>
      {post.mediaType === 'video' && post.videoUrl && HubVideo ? <HubVideo story={post} detail loop={false} /> : <Cover post={post} />}
      <p className="text-sm text-neutral-300" data-user-content>{post.body}</p>
      <div data-user-content>
        <NoteRenderer story={post} lang={lang} />
      </div>
    </article>
  );
}

export function FloatingPreview({ post, onClose }: { post: HubPost; onClose: () => void }) {
  const posts = useContentPostStore((s) => s.posts);
  const { HubPage } = usePreviewViews();
  const [shown, setShown] = useState<Tab>('hub');
  const [box, setBox] = useState({ x: 92, y: 88, w: 1060, h: 760 });
  const [resizing, setResizing] = useState(false);
  const grab = useRef<{ dx: number; dy: number; mode: 'move' | 'size' } | null>(null);

  const start = (mode: 'move' | 'size') => (e: ReactPointerEvent<HTMLElement>) => {
    if (mode === 'move' && (e.target as HTMLElement).closest('button')) return;
    e.currentTarget.setPointerCapture(e.pointerId);
    grab.current = mode === 'move' ? { dx: e.clientX - box.x, dy: e.clientY - box.y, mode } : { dx: e.clientX - box.w, dy: e.clientY - box.h, mode };
    if (mode === 'size') setResizing(true);
  };
  const move = (e: ReactPointerEvent<HTMLElement>) => {
    const g = grab.current;
    if (!g) return;
    if (g.mode === 'move') {
      const at = clampPreviewPosition(e.clientX - g.dx, e.clientY - g.dy, view());
      setBox((b) => ({ ...b, ...at }));
    } else {
      setBox((b) => ({ ...b, ...clampPreviewSize(e.clientX - g.dx, e.clientY - g.dy, b, view()) }));
    }
  };
  const end = () => {
    grab.current = null;
    setResizing(false);
  };

  return (
    <section
      aria-label={t('adminContent.preview')}
      data-testid="floating-preview"
      className="fixed z-[7500] flex flex-col overflow-hidden rounded-2xl border border-white/15 bg-neutral-950 shadow-2xl shadow-black/80"
      style={{ left: box.x, top: box.y, width: box.w, height: box.h }}
    >
      <header className="flex cursor-move items-center gap-3 border-b border-white/8 px-4 py-2 select-none" onPointerDown={start('move')} onPointerMove={move} onPointerUp={end} onPointerCancel={end}>
        <span className="text-sm font-semibold text-neutral-100">{t('adminContent.preview')}</span>
        <span className="text-xs text-neutral-500">{t('adminContent.placementsOn', { n: activeSlots(post).length })}</span>
        <div role="tablist" className="ml-4 flex gap-1">
          {TABS.map((tab) => (
            <button key={tab.id} type="button" role="tab" aria-selected={shown === tab.id} onClick={() => setShown(tab.id)} className={`rounded-md px-3 py-1 text-xs ${shown === tab.id ? 'bg-white/12 text-white' : 'text-neutral-400 hover:text-neutral-200'}`}>
              {t(tab.label)}
            </button>
          ))}
        </div>
        <span className="ml-auto"><CloseButton label={t('adminContent.closePreview')} onClick={onClose} /></span>
      </header>
      <div className="min-h-0 flex-1 overflow-y-auto px-6">
        {shown === 'hub' && (HubPage ? <HubPage layout={previewLayout(posts, post)} onSelectStory={noop} onReadLatest={noop} onArchive={noop} preview /> : <Article post={post} />)}
        {shown === 'market' && <MarketTab posts={posts} post={post} />}
        {shown === 'article' && <Article post={post} />}
      </div>
      <span
        aria-hidden
        data-testid="preview-resize"
        className="absolute right-0 bottom-0 h-4 w-4 cursor-se-resize border-r-2 border-b-2 border-white/30"
        onPointerDown={start('size')}
        onPointerMove={move}
        onPointerUp={end}
        onPointerCancel={end}
      />
      {resizing && <span className="absolute right-6 bottom-2 rounded bg-black/70 px-2 py-0.5 text-xs tabular-nums text-neutral-200">{`${box.w} × ${box.h}`}</span>}
    </section>
  );
}
