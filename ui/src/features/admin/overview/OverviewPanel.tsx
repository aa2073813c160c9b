// Overview: usage figures of a chosen range, the daily trend, the most
// downloaded plugins and the most viewed content.
import { useEffect, useState } from 'react';
import { t, useLang } from '@/shared/i18n';
import { adminApi } from '../api/adminApi';
import type { OverviewReport } from '../api/adminTypes';
import { PanelHeader } from '../console/PanelHeader';
import { useAdminPluginStore } from '../plugins/adminPluginStore';
import { topPluginNames, trendColumns } from './overviewModel';
import { RangeBar, ReportBody, StatCard, formatCount, useReport } from './reportParts';

const RANGES = ['today', 'yesterday', '3d', '7d', '30d', 'all'] as const;

function Card({ title, desc, children }: { title: string; desc: string; children: React.ReactNode }) {
  return (
    <section className="rounded-xl border border-white/8 bg-white/2 p-4">
      <h2 className="text-sm font-semibold text-neutral-100">{title}</h2>
      <p className="mb-3 text-xs text-neutral-500">{desc}</p>
      {children}
    </section>
  );
}

const NoData = () => <p className="text-sm text-neutral-500">{t('overview.noData')}</p>;

function Report({ report }: { report: OverviewReport }) {
  const newUsers = report.users.trend.reduce((n, c) => n + c.count, 0);
  const columns = trendColumns(report.downloads.trend, report.users.trend);
  const plugins = useAdminPluginStore((s) => s.plugins);
  useEffect(() => {
    if (useAdminPluginStore.getState().plugins.length === 0) void useAdminPluginStore.getState().loadPlugins();
  }, []);
  const top = topPluginNames(report.downloads.topPlugins, plugins);
  const topMax = Math.max(1, ...top.map((p) => p.count));
  const content = [...report.contentViews.items].sort((a, b) => b.count - a.count).slice(0, 20);
  return (
    <div className="flex flex-col gap-4">
      <div className="grid grid-cols-3 gap-3">
        <StatCard label={t('overview.totalUsers')} value={formatCount(report.users.total)} />
        <StatCard label={t('overview.newUsers')} value={formatCount(newUsers)} />
        <StatCard label={t('overview.activeUsers')} value={formatCount(report.users.active)} />
        <StatCard label={t('overview.downloads')} value={formatCount(report.downloads.total)} />
        <StatCard label={t('overview.contentViews')} value={formatCount(report.contentViews.total)} />
        <StatCard label={t('overview.totalEvents')} value={formatCount(report.events.total)} />
      </div>
      <Card title={t('overview.usersTrend')} desc={t('overview.usersTrendDesc')}>
        {columns.length === 0 ? (
          <NoData />
        ) : (
          <>
            <div className="flex h-40 items-end gap-2 overflow-x-auto" data-testid="trend-chart">
              {columns.map((c) => (
                <div key={c.date} className="flex h-full min-w-8 flex-1 flex-col items-center justify-end">
                  <div className="flex h-full w-full items-end justify-center gap-0.5">
                    {[
                      { height: c.downloadsHeight, count: c.downloads, label: t('overview.downloads'), color: 'bg-amber-300' },
                      { height: c.newUsersHeight, count: c.newUsers, label: t('overview.newUsers'), color: 'bg-sky-400' },
                    ].map((bar) => (
                      <div key={bar.label} className="flex h-full w-3 flex-col items-center justify-end" title={`${bar.label}: ${bar.count}`}>
                        {bar.count > 0 && <span className="text-[10px] text-neutral-400">{bar.count}</span>}
                        <div className={`w-full rounded-t ${bar.color}`} style={{ height: `${bar.height}%` }} />
                      </div>
                    ))}
                  </div>
                  <span className="mt-1 text-[10px] text-neutral-500">{c.date.slice(5)}</span>
                </div>
              ))}
            </div>
            <div className="mt-2 flex gap-4 text-xs text-neutral-400">
              <span className="flex items-center gap-1"><i className="h-2 w-2 rounded-sm bg-amber-300" />{t('overview.downloads')}</span>
              <span className="flex items-center gap-1"><i className="h-2 w-2 rounded-sm bg-sky-400" />{t('overview.newUsers')}</span>
            </div>
          </>
        )}
      </Card>
      <Card title={t('overview.topPlugins')} desc={t('overview.topPluginsDesc')}>
        {top.length === 0 ? (
          <NoData />
        ) : (
          <ul className="flex flex-col gap-1.5">
            {top.map((p) => (
              <li key={p.pluginId} className="flex items-center gap-3 text-sm">
                <span className="w-40 shrink-0 truncate text-xs text-neutral-300" title={p.pluginId} data-user-content>{p.name}</span>
                <div className="h-2 flex-1 rounded bg-white/5">
                  <div className="h-2 rounded bg-amber-300/80" style={{ width: `${(p.count / topMax) * 100}%` }} />
                </div>
                <span className="w-10 text-right text-neutral-300 tabular-nums">{p.count}</span>
              </li>
            ))}
          </ul>
        )}
      </Card>
      <Card title={t('overview.contentPerformance')} desc={t('overview.contentPerformanceDesc')}>
        {content.length === 0 ? (
          <NoData />
        ) : (
          <div className="grid grid-cols-2 gap-3 lg:grid-cols-4">
            {content.map((c) => (
              <div key={c.postId} title={c.postId} className="overflow-hidden rounded-lg border border-white/8">
                {c.thumbnailUrl ? (
                  <img src={c.thumbnailUrl} alt="" loading="lazy" className="aspect-video w-full object-cover" />
                ) : (
                  <div className="flex aspect-video items-center justify-center bg-white/5 text-xs text-neutral-500">{c.type || 'post'}</div>
                )}
                <div className="p-2 text-xs">
                  <div className="truncate font-medium text-neutral-100">{c.title || c.postId}</div>
                  <div className="mt-1 flex gap-2 text-neutral-500">
                    {c.type && <span className="rounded bg-white/5 px-1">{c.type}</span>}
                    <span>{t('overview.views').replace('{count}', String(c.count))}</span>
                  </div>
                </div>
              </div>
            ))}
          </div>
        )}
      </Card>
    </div>
  );
}

export function OverviewPanel() {
  useLang();
  const [range, setRange] = useState('30d');
  const state = useReport(range, adminApi.overview, t('overview.loadFailed'));
  return (
    <section>
      <PanelHeader title={t('overview.title')} desc={t('overview.desc')}>
        <RangeBar ranges={RANGES} value={range} onChange={setRange} />
      </PanelHeader>
      <ReportBody state={state}>{(r) => <Report report={r} />}</ReportBody>
    </section>
  );
}
