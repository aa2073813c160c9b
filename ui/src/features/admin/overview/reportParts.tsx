// Pieces of the report panels: the range bar, the stat card and a loader
// that fetches a report for the chosen range.
import { useCallback, type ReactNode } from 'react';
import { t } from '@/shared/i18n';
import { useAdminLoad } from '../console/useAdminLoad';

export const RANGE_LABELS: Record<string, string> = {
  today: 'overview.rangeToday',
  yesterday: 'overview.rangeYesterday',
  '3d': 'overview.range3d',
  '7d': 'overview.range7d',
  '30d': 'overview.range30d',
  all: 'overview.rangeAll',
};

export function RangeBar({ ranges, value, onChange }: { ranges: readonly string[]; value: string; onChange: (range: string) => void }) {
  return (
    <div role="group" aria-label={t('admin.range')} className="flex flex-wrap gap-1 rounded-lg border border-white/8 p-1">
      {ranges.map((r) => (
        <button
          key={r}
          type="button"
          aria-pressed={r === value}
          onClick={() => onChange(r)}
          className={`rounded-md px-3 py-1 text-sm ${r === value ? 'bg-white/10 font-bold text-white' : 'text-neutral-400 hover:text-neutral-100'}`}
        >
          {t(RANGE_LABELS[r] ?? r)}
        </button>
      ))}
    </div>
  );
}

export function StatCard({ label, value, note }: { label: string; value: string; note?: string }) {
  return (
    <div className="rounded-xl border border-white/8 bg-white/3 p-4">
      <div className="text-xs text-neutral-500">{label}</div>
      <div className="mt-1 font-display text-2xl font-semibold text-neutral-50 tabular-nums">{value}</div>
      {note && <div className="mt-1 text-xs text-neutral-500">{note}</div>}
    </div>
  );
}

export const formatCount = (n: number) => new Intl.NumberFormat().format(n);

/** The report of the range, loaded at first display and on every range change. */
export function useReport<T>(range: string, fetch: (range: string) => Promise<T>, failure: string) {
  const load = useCallback(() => fetch(range), [fetch, range]);
  const { data, loading, error } = useAdminLoad(load, failure);
  return { report: data, loading, error };
}

/** A report panel's body: loading, its failure, no report, or the report drawn. */
export function ReportBody<T>({ state, children }: { state: { report: T | null; loading: boolean; error: string | null }; children: (report: T) => ReactNode }) {
  if (state.loading) return <p className="text-sm text-neutral-400">{t('common.loading')}</p>;
  if (state.error) return <p role="alert" className="text-sm text-rose-300">{state.error}</p>;
  if (!state.report) return <p className="text-sm text-neutral-500">{t('overview.noData')}</p>;
  return children(state.report);
}
