// Previous/next, the nearby page numbers and current/total.
import { ChevronLeft, ChevronRight } from 'lucide-react';
import { t } from '@/shared/i18n';
import { pageButtons } from '../lib/managerView';
import { tf } from '../lib/text';

export function PageBar({ page, pageCount, onPage }: { page: number; pageCount: number; onPage: (page: number) => void }) {
  if (pageCount <= 1) return null;
  const btn = 'min-w-7 rounded-md px-2 py-1 text-xs transition disabled:opacity-30';
  return (
    <nav data-page-bar className="flex items-center justify-center gap-1 py-3">
      <button type="button" title={t('mgr.prevPage')} aria-label={t('mgr.prevPage')} disabled={page <= 1} onClick={() => onPage(page - 1)} className={`${btn} text-neutral-300 hover:bg-white/10`}>
        <ChevronLeft className="h-4 w-4" />
      </button>
      {pageButtons(page, pageCount).map((p, i) =>
        p === '...' ? (
          <span key={`gap${i}`} className="px-1 text-xs text-neutral-600">...</span>
        ) : (
          <button
            key={p}
            type="button"
            aria-label={tf('mgr.page', { n: p })}
            aria-current={p === page ? 'page' : undefined}
            onClick={() => onPage(p)}
            className={`${btn} ${p === page ? 'bg-amber-300 text-neutral-950' : 'text-neutral-300 hover:bg-white/10'}`}
          >
            {p}
          </button>
        ),
      )}
      <button type="button" title={t('mgr.nextPage')} aria-label={t('mgr.nextPage')} disabled={page >= pageCount} onClick={() => onPage(page + 1)} className={`${btn} text-neutral-300 hover:bg-white/10`}>
        <ChevronRight className="h-4 w-4" />
      </button>
      <span className="ml-2 text-xs text-neutral-500 tabular-nums">{page}/{pageCount}</span>
    </nav>
  );
}
