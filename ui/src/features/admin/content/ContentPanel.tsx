// The content panel: every post with its state, placements, cover and views,
// filtered and sorted; new posts, taking posts offline or deleting them, and
// the editor and crop windows of the console's open post.
import { Plus, Trash2 } from 'lucide-react';
import { useEffect, useMemo, useState } from 'react';
import {
  effectivePostStatus,
  PLACEMENT_SLOTS,
  STATUS_LABELS,
  TYPE_LABELS,
  useContentPostStore,
  type HubPost,
  type PostStatus,
} from '@/domain/content';
import { Button, ConfirmDialog } from '@/shared/ui';
import { ContentEditor } from './ContentEditor';
import { CoverThumb, StatusBadge } from './contentBits';
import { CropWindow } from './CropWindow';
import { deleteForGood, fetchViewCounts, takeOffline } from './contentActions';
import { activeSlots, DEFAULT_SORT, filterPosts, newDraftPost, nextSort, sortPosts, type ListFilters, type SortKey, type SortState } from './contentModel';

export interface ContentPanelProps {
  editingContentId: string | null;
  cropContentId: string | null;
  setEditingContentId: (id: string | null) => void;
  setCropContentId: (id: string | null) => void;
}

const SELECT = 'rounded-lg border border-white/10 bg-black/30 px-3 py-2 text-sm text-neutral-100 outline-none focus:ring-2 focus:ring-amber-200/40';
const SLOT_LABEL = Object.fromEntries(PLACEMENT_SLOTS.map((s) => [s.slot, s.label]));
const COLUMNS: { label: string; key?: SortKey; className: string; lang?: string }[] = [
  { label: '内容', key: 'title', className: 'min-w-0 flex-1' },
  { label: '状态', key: 'status', className: 'w-16' },
  // The one English header of the list, the same in both interface languages.
  { label: 'Views', key: 'views', className: 'w-14 text-right', lang: 'en' },
  { label: '日期', key: 'date', className: 'w-28' },
  { label: '位置', className: 'w-40' },
  { label: '封面', className: 'w-20' },
  { label: '操作', className: 'w-24 text-right' },
];

export function ContentPanel({ editingContentId, cropContentId, setEditingContentId, setCropContentId }: ContentPanelProps) {
  const posts = useContentPostStore((s) => s.posts);
  const [views, setViews] = useState<Record<string, number>>({});
  const [filters, setFilters] = useState<ListFilters>({ status: 'all', placement: 'all', query: '' });
  const [sort, setSort] = useState<SortState>(DEFAULT_SORT);
  const [deleting, setDeleting] = useState<HubPost | null>(null);

  useEffect(() => {
    void fetchViewCounts().then(setViews);
  }, []);

  const rows = useMemo(() => sortPosts(filterPosts(posts, filters), sort, views), [posts, filters, sort, views]);

  const create = () => {
    const post = newDraftPost(useContentPostStore.getState().posts);
    useContentPostStore.getState().setPosts((current) => [post, ...current]);
    setEditingContentId(post.id);
  };
  const closeIfShown = (id: string) => {
    if (editingContentId === id) setEditingContentId(null);
    if (cropContentId === id) setCropContentId(null);
  };

  return (
    <div className="flex flex-col gap-5" data-testid="content-panel">
      <header className="flex flex-wrap items-end justify-between gap-3">
        <div>
          <h2 className="font-display text-xl font-semibold text-neutral-50">内容</h2>
          <p className="mt-1 text-sm text-neutral-400">正文留在 Notion。后台只管发布状态、封面、裁切、位置和时序。</p>
        </div>
        <Button variant="primary" onClick={create}>
          <Plus className="h-4 w-4" aria-hidden />
          新建内容
        </Button>
      </header>
      <div className="flex flex-wrap gap-2">
        <select aria-label="状态筛选" className={SELECT} value={filters.status} onChange={(e) => setFilters((f) => ({ ...f, status: e.target.value as ListFilters['status'] }))}>
          <option value="all">全部状态</option>
          {(Object.keys(STATUS_LABELS) as PostStatus[]).map((s) => (
            <option key={s} value={s}>{STATUS_LABELS[s]}</option>
          ))}
        </select>
        <select aria-label="位置筛选" className={SELECT} value={filters.placement} onChange={(e) => setFilters((f) => ({ ...f, placement: e.target.value }))}>
          <option value="all">全部位置</option>
          {PLACEMENT_SLOTS.map((s) => (
            <option key={s.slot} value={s.slot}>{s.label}</option>
          ))}
        </select>
        <input aria-label="搜索" className={`${SELECT} min-w-56 flex-1`} placeholder="搜索标题、公开标题、角标..." value={filters.query} onChange={(e) => setFilters((f) => ({ ...f, query: e.target.value }))} />
      </div>
      <div className="overflow-hidden rounded-xl border border-white/8">
        <div className="flex items-center gap-3 border-b border-white/8 bg-white/3 px-4 py-2 text-xs font-medium text-neutral-400" role="row">
          {COLUMNS.map((c) =>
            c.key ? (
              <button key={c.label} type="button" role="columnheader" lang={c.lang} className={`${c.className} text-left hover:text-neutral-100 ${sort.key === c.key ? 'text-neutral-100' : ''}`} onClick={() => setSort((s) => nextSort(s, c.key!))}>
                {c.label}
                {sort.key === c.key ? (sort.dir === 'asc' ? ' ▲' : ' ▼') : ''}
              </button>
            ) : (
              <span key={c.label} role="columnheader" className={c.className}>{c.label}</span>
            ),
          )}
        </div>
        {rows.length === 0 ? (
          <div className="px-4 py-10 text-center">
            <p className="text-sm text-neutral-200">没有匹配内容</p>
            <p className="mt-1 text-xs text-neutral-500">换一个状态或位置筛选，或者新建一条内容。</p>
          </div>
        ) : (
          rows.map((post) => (
            <div key={post.id} className="flex items-center gap-3 border-b border-white/5 px-4 py-2.5 text-sm last:border-b-0 hover:bg-white/2" data-testid="content-row" data-post-id={post.id}>
              <div className="min-w-0 flex-1">
                {post.title ? <p className="truncate font-medium text-neutral-100" data-user-content>{post.title}</p> : <p className="truncate font-medium text-neutral-100">未命名</p>}
                <p className="truncate text-xs text-neutral-500">
                  {`${TYPE_LABELS[post.type] ?? post.type} · `}
                  <span data-user-content>{post.readTime ?? ''}</span>
                  {' · Notion'}
                </p>
              </div>
              <div className="w-16"><StatusBadge status={effectivePostStatus(post)} /></div>
              <div className="w-14 text-right tabular-nums text-neutral-300" data-testid="content-views">{post.showInOverview !== false ? (views[post.id] ?? 0) : '—'}</div>
              <div className="w-28 truncate text-xs text-neutral-400">{post.publishDate}</div>
              <div className="flex w-40 flex-wrap gap-1">
                {activeSlots(post).map((slot) => (
                  <span key={slot} className="rounded-full bg-amber-300/10 px-1.5 py-0.5 text-[10px] text-amber-200">{SLOT_LABEL[slot] ?? slot}</span>
                ))}
              </div>
              <div className="w-20"><CoverThumb post={post} className="h-10 w-16" /></div>
              <div className="flex w-24 items-center justify-end gap-1">
                <Button variant="secondary" className="px-3 py-1 text-xs" onClick={() => setEditingContentId(post.id)}>编辑</Button>
                {/* Its name is mostly the post's own title. */}
                <button type="button" data-user-content title={`删除 ${post.title}`} aria-label={`删除 ${post.title}`} onClick={() => setDeleting(post)} className="rounded-md p-1.5 text-neutral-500 hover:bg-rose-400/10 hover:text-rose-300">
                  <Trash2 className="h-4 w-4" aria-hidden />
                </button>
              </div>
            </div>
          ))
        )}
      </div>
      <ConfirmDialog
        open={deleting !== null}
        title="删除文章？"
        message="下线 = 从 Hub 撤下并保留（可从状态筛选恢复）；彻底删除 = 服务器和本地都删掉，不可恢复。"
        confirmLabel="下线"
        cancelLabel="取消"
        dangerConfirmLabel="彻底删除"
        onConfirm={() => {
          const post = deleting!;
          setDeleting(null);
          closeIfShown(post.id);
          void takeOffline(post);
        }}
        onDangerConfirm={() => {
          const post = deleting!;
          setDeleting(null);
          void deleteForGood(post.id).then((gone) => gone && closeIfShown(post.id));
        }}
        onCancel={() => setDeleting(null)}
      />
      {editingContentId && (
        <ContentEditor
          postId={editingContentId}
          onIdChange={(id) => setEditingContentId(id)}
          onClose={() => setEditingContentId(null)}
          onCrop={(id) => setCropContentId(id)}
        />
      )}
      {cropContentId && <CropWindow postId={cropContentId} onClose={() => setCropContentId(null)} />}
    </div>
  );
}
