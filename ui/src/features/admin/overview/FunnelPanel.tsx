// Funnel: from registration to active use, 7- and 30-day retention, and the
// CSV of the steps.
import { useState } from 'react';
import { t, useLang } from '@/shared/i18n';
import { Button } from '@/shared/ui';
import { adminApi } from '../api/adminApi';
import type { FunnelReport } from '../api/adminTypes';
import { PanelHeader } from '../console/PanelHeader';
import { funnelCsv, useCsvExport } from '../lib/csv';
import { stepRate, stepWidth } from './overviewModel';
import { RangeBar, ReportBody, StatCard, formatCount, useReport } from './reportParts';

const RANGES = ['7d', '30d', 'all'] as const;
const STEP_LABELS: Record<string, string> = {
  registered: 'funnel.stepRegistered',
  downloaded: 'funnel.stepDownloaded',
  installed: 'funnel.stepInstalled',
  active: 'funnel.stepActive',
};

function Report({ report }: { report: FunnelReport }) {
  const r = report.retention;
  const counts = report.funnel.map((s) => s.count);
  const first = counts[0] ?? 0;
  return (
    <div className="flex flex-col gap-4">
      <div className="grid grid-cols-3 gap-3">
        <StatCard label={t('funnel.installed')} value={formatCount(r.installed)} />
        <StatCard label={t('funnel.retention7')} value={`${r.rate7}%`} note={`${r.retained7} / ${r.installed}`} />
        <StatCard label={t('funnel.retention30')} value={`${r.rate30}%`} note={`${r.retained30} / ${r.installed}`} />
      </div>
      <section className="rounded-xl border border-white/8 bg-white/2 p-4">
        <h2 className="text-sm font-semibold text-neutral-100">{t('funnel.title')}</h2>
        <p className="mb-3 text-xs text-neutral-500">{t('funnel.desc')}</p>
        {first === 0 ? (
          <p className="text-sm text-neutral-500">{t('overview.noData')}</p>
        ) : (
          <ol className="flex flex-col gap-2">
            {report.funnel.map((s, i) => (
              <li key={s.step} className="text-sm" data-testid="funnel-step">
                <div className="mb-1 flex justify-between gap-3">
                  <span className="text-neutral-200">{STEP_LABELS[s.step] ? t(STEP_LABELS[s.step]) : s.step}</span>
                  <span className="text-neutral-400 tabular-nums">
                    {formatCount(s.count)} · {stepRate(counts, i)}
                  </span>
                </div>
                <div className="h-3 rounded bg-white/5">
                  <div className="h-3 rounded bg-amber-300/80" style={{ width: `${stepWidth(s.count, first)}%` }} />
                </div>
              </li>
            ))}
          </ol>
        )}
      </section>
    </div>
  );
}

export function FunnelPanel() {
  useLang();
  const [range, setRange] = useState('30d');
  const state = useReport(range, adminApi.funnel, t('funnel.loadFailed'));
  const { report } = state;
  const { exporting, run: runCsvExport } = useCsvExport('funnel', { success: t('funnel.exported'), failure: t('funnel.loadFailed') });
  const runExport = () => report && runCsvExport(() => Promise.resolve(funnelCsv(report)));
  return (
    <section>
      <PanelHeader title={t('funnel.title')} desc={t('funnel.desc')}>
        <RangeBar ranges={RANGES} value={range} onChange={setRange} />
        <Button variant="secondary" disabled={exporting || !report} onClick={() => void runExport()}>{t('funnel.exportCsv')}</Button>
      </PanelHeader>
      <ReportBody state={state}>{(r) => <Report report={r} />}</ReportBody>
    </section>
  );
}
