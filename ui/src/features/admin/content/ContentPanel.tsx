// The content panel: every post with its state, placements, cover and views,
// filtered and sorted; new posts, taking posts offline or deleting them, and
// the editor and crop windows of the console's open post.
import { Plus, Trash2 } from 'lucide-react';
import { useEffect, useState } from 'react';
import { effectivePostStatus, PLACEMENT_SLOTS, POST_STATUSES, readTimeLabel, useContentPostStore, type HubPost } from '@/domain/content';
import { t, useLang } from '@/shared/i18n';
import { Button, ConfirmDialog } from '@/shared/ui';
import { ContentEditor } from './ContentEditor';
import { CoverThumb, StatusBadge } from './contentBits';
import { slotLabel, statusLabel, typeLabel } from './contentLabels';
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
// Narrow windows give the title the room: the date and placements narrow,
// the cover is left out (the editor shows it).
const DATE_COLUMN = 'w-24 xl:w-28';
const PLACEMENTS_COLUMN = 'w-28 xl:w-40';
const COVER_COLUMN = 'hidden w-20 xl:block';
const COLUMNS: { label: string; key?: SortKey; className: string }[] = [
  { label: 'adminContent.colContent', key: 'title', className: 'min-w-0 flex-1' },
  { label: 'adminContent.colStatus', key: 'status', className: 'w-16' },
  { label: 'adminContent.colViews', key: 'views', className: 'w-14 text-right' },
  { label: 'adminContent.colDate', key: 'date', className: DATE_COLUMN },
  { label: 'adminContent.colPlacements', className: PLACEMENTS_COLUMN },
  { label: 'adminContent.colCover', className: COVER_COLUMN },
  { label: 'adminContent.colActions', className: 'w-24 text-right' },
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

  useLang();
  // Sorting by status compares the status names of the interface's language: sorted on every render.
  const rows = sortPosts(filterPosts(posts, filters), sort, views);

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
          <h2 className="font-display text-xl font-semibold text-neutral-50">{t('adminContent.title')}</h2>
          <p className="mt-1 text-sm text-neutral-400">{t('adminContent.desc')}</p>
        </div>
        <Button variant="primary" onClick={create}>
          <Plus className="h-4 w-4" aria-hidden />
          {t('adminContent.new')}
        </Button>
      </header>
      <div className="flex flex-wrap gap-2">
        <select aria-label={t('adminContent.statusFilter')} className={SELECT} value={filters.status} onChange={(e) => setFilters((f) => ({ ...f, status: e.target.value as ListFilters['status'] }))}>
          <option value="all">{t('adminContent.allStatus')}</option>
          {POST_STATUSES.map((s) => (
            <option key={s} value={s}>{statusLabel(s)}</option>
          ))}
        </select>
        <select aria-label={t('adminContent.placementFilter')} className={SELECT} value={filters.placement} onChange={(e) => setFilters((f) => ({ ...f, placement: e.target.value }))}>
          <option value="all">{t('adminContent.allPlacements')}</option>
          {PLACEMENT_SLOTS.map((slot) => (
            <option key={slot} value={slot}>{slotLabel(slot)}</option>
          ))}
        </select>
        <input aria-label={t('adminContent.search')} className={`${SELECT} min-w-56 flex-1`} placeholder={t('adminContent.searchPlaceholder')} value={filters.query} onChange={(e) => setFilters((f) => ({ ...f, query: e.target.value }))} />
      </div>
      <div className="overflow-hidden rounded-xl border border-white/8">
        <div className="flex items-center gap-3 border-b border-white/8 bg-white/3 px-4 py-2 text-xs font-medium text-neutral-400" role="row">
          {COLUMNS.map((c) =>
            c.key ? (
              <button key={c.label} type="button" role="columnheader" className={`${c.className} text-left hover:text-neutral-100 ${sort.key === c.key ? 'text-neutral-100' : ''}`} onClick={() => setSort((s) => nextSort(s, c.key!))}>
                {t(c.label)}
                {sort.key === c.key ? (sort.dir === 'asc' ? ' ▲' : ' ▼') : ''}
              </button>
            ) : (
              <span key={c.label} role="columnheader" className={c.className}>{t(c.label)}</span>
            ),
          )}
        </div>
        {rows.length === 0 ? (
          <div className="px-4 py-10 text-center">
            <p className="text-sm text-neutral-200">{t('adminContent.noMatch')}</p>
            <p className="mt-1 text-xs text-neutral-500">{t('adminContent.noMatchHint')}</p>
          </div>
        ) : (
          rows.map((post) => (
            <div key={post.id} className="flex items-center gap-3 border-b border-white/5 px-4 py-2.5 text-sm last:border-b-0 hover:bg-white/2" data-testid="content-row" data-post-id={post.id}>
              <div className="min-w-0 flex-1">
                {post.title ? <p className="line-clamp-2 font-medium break-words text-neutral-100" title={post.title} data-user-content>{post.title}</p> : <p className="truncate font-medium text-neutral-100">{t('adminContent.untitled')}</p>}
                <p className="truncate text-xs text-neutral-500">
                  {`${typeLabel(post.type)} · `}
                  {post.readTime?.trim() ? <span data-user-content>{post.readTime}</span> : readTimeLabel(post.readTime)}
                  {' · Notion'}
                </p>
              </div>
              <div className="w-16"><StatusBadge status={effectivePostStatus(post)} /></div>
              <div className="w-14 text-right tabular-nums text-neutral-300" data-testid="content-views">{post.showInOverview !== false ? (views[post.id] ?? 0) : '—'}</div>
              <div className={`${DATE_COLUMN} truncate text-xs text-neutral-400`}>{post.publishDate}</div>
              <div className={`flex ${PLACEMENTS_COLUMN} flex-wrap gap-1`}>
                {activeSlots(post).map((slot) => (
                  <span key={slot} className="rounded-full bg-amber-300/10 px-1.5 py-0.5 text-[10px] text-amber-200">{slotLabel(slot)}</span>
                ))}
              </div>
              <div className={COVER_COLUMN}><CoverThumb post={post} className="h-10 w-16" /></div>
              <div className="flex w-24 items-center justify-end gap-1">
                <Button variant="secondary" className="px-3 py-1 text-xs" onClick={() => setEditingContentId(post.id)}>{t('adminContent.edit')}</Button>
                {/* Its name is mostly the post's own title. */}
                <button type="button" data-user-content title={t('adminContent.delete', { title: post.title })} aria-label={t('adminContent.delete', { title: post.title })} onClick={() => setDeleting(post)} className="rounded-md p-1.5 text-neutral-500 hover:bg-rose-400/10 hover:text-rose-300">
                  <Trash2 className="h-4 w-4" aria-hidden />
                </button>
              </div>
            </div>
          ))
        )}
      </div>
      <ConfirmDialog
        open={deleting !== null}
        title={t('adminContent.deleteTitle')}
        message={t('adminContent.deleteMessage')}
        confirmLabel={t('adminContent.takeOffline')}
        cancelLabel={t('common.cancel')}
        dangerConfirmLabel={t('adminContent.deleteForGood')}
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
