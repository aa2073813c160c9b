// The list itself: cards in a grid or rows under the column header, with
// the group headings and the empty states; eased wheel scrolling.
import { useEffect, useRef } from 'react';
import Lenis from 'lenis';
import { t } from '@/shared/i18n';
import type { ColumnId } from '../lib/columnLayout';
import type { PageEntry } from '../lib/managerView';
import type { ViewMode } from '../stores/managerViewStore';
import { FileCard } from './FileCard';
import { FileRow } from './FileRow';
import type { ItemEnv } from './itemEnv';
import { ListHeader } from './ListHeader';

interface MainAreaProps {
  empty: boolean;
  node: string | null;
  viewMode: ViewMode;
  entries: PageEntry[];
  columns: ColumnId[];
  onColumns: (next: ColumnId[]) => void;
  env: ItemEnv;
  children?: React.ReactNode;
  areaRef?: React.Ref<HTMLDivElement>;
}

function useSmoothScroll(ref: React.RefObject<HTMLDivElement | null>) {
  useEffect(() => {
    const wrapper = ref.current;
    const content = wrapper?.firstElementChild as HTMLElement | null;
    if (!wrapper || !content || typeof IntersectionObserver === 'undefined') return;
    const lenis = new Lenis({ wrapper, content, lerp: 0.16, wheelMultiplier: 1, overscroll: true, autoRaf: false });
    let frame = 0;
    const tick = (time: number) => {
      lenis.raf(time);
      frame = requestAnimationFrame(tick);
    };
    // Runs only while the area can be seen (the tab stays mounted when hidden).
    const seen = new IntersectionObserver(([entry]) => {
      cancelAnimationFrame(frame);
      if (entry?.isIntersecting) {
        lenis.start();
        frame = requestAnimationFrame(tick);
      } else lenis.stop();
    });
    seen.observe(wrapper);
    return () => {
      seen.disconnect();
      cancelAnimationFrame(frame);
      lenis.destroy();
    };
  }, [ref]);
}

function Heading({ entry }: { entry: Extract<PageEntry, { kind: 'heading' }> }) {
  return (
    <h4 data-group-heading={entry.group} className="col-span-full mt-2 flex items-baseline gap-2 text-xs font-semibold text-neutral-400">
      <span>{t(entry.group === 'direct' ? 'mgr.groupDirect' : 'mgr.groupNested')}</span>
      <span className="text-neutral-600 tabular-nums">{entry.count}</span>
      {entry.continued && <span className="text-neutral-600">{t('mgr.continued')}</span>}
    </h4>
  );
}

const EMPTY_HINT: Record<string, string> = { favorites: 'mgr.hintFavorites', recent: 'mgr.hintRecent' };

export function MainArea({ empty, node, viewMode, entries, columns, onColumns, env, children, areaRef }: MainAreaProps) {
  const scroller = useRef<HTMLDivElement>(null);
  useSmoothScroll(scroller);
  const hasFiles = entries.some((e) => e.kind === 'file');
  const body = empty ? (
    <div data-main-empty className="flex min-h-64 flex-col items-center justify-center gap-2 text-center">
      <p className="text-sm text-neutral-300">{node === null ? t('mgr.selectDirectory') : t('mgr.noMatch')}</p>
      <p className="text-xs text-neutral-500">{t(EMPTY_HINT[node ?? ''] ?? 'mgr.hintBrowse')}</p>
    </div>
  ) : viewMode === 'grid' ? (
    <div data-grid className="grid grid-cols-[repeat(auto-fill,minmax(210px,1fr))] gap-3">
      {entries.map((e, i) =>
        e.kind === 'heading' ? (
          <Heading key={`h${e.group}`} entry={e} />
        ) : e.kind === 'empty-direct' ? (
          <p key={`e${i}`} className="col-span-full text-xs text-neutral-600">{t('mgr.noDirectFiles')}</p>
        ) : (
          <FileCard key={e.record.pluginId} record={e.record} env={env} />
        ),
      )}
    </div>
  ) : (
    <div data-list role="table">
      {hasFiles && <ListHeader columns={columns} multiSelect={env.multiSelect} onReorder={onColumns} />}
      {entries.map((e, i) =>
        e.kind === 'heading' ? (
          <Heading key={`h${e.group}`} entry={e} />
        ) : e.kind === 'empty-direct' ? (
          <p key={`e${i}`} className="px-2 py-1 text-xs text-neutral-600">{t('mgr.noDirectFiles')}</p>
        ) : (
          <FileRow key={e.record.pluginId} record={e.record} columns={columns} env={env} />
        ),
      )}
    </div>
  );
  return (
    <div ref={areaRef} data-manager-content className="relative min-h-0 flex-1">
      <div ref={scroller} className="m10-scroll-area h-full overflow-y-auto pr-1">
        <div>{body}</div>
      </div>
      {children}
    </div>
  );
}
