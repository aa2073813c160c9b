// Users: search (300 ms after the last key), a status filter over the loaded
// rows, the detail drawer and the CSV export of every account.
import { useCallback, useEffect, useState } from 'react';
import { t, useLang } from '@/shared/i18n';
import { Badge, Button, Select, TextField } from '@/shared/ui';
import { adminApi } from '../api/adminApi';
import type { UserRow } from '../api/adminTypes';
import { AdminTable, PanelHeader, TD } from '../console/PanelHeader';
import { useAdminLoad } from '../console/useAdminLoad';
import { useCsvExport } from '../lib/csv';
import { utcDay } from '../lib/labels';
import { UserDrawer } from './UserDrawer';

type StatusFilter = 'all' | 'active' | 'disabled';

export function userLines(u: UserRow): [string, string | null] {
  const first = u.email || u.phone || '—';
  if (!u.displayName && !u.email) return [first, null];
  const second = [u.displayName, u.email ? u.phone : null].filter(Boolean).join(' · ');
  return [first, second || '—'];
}

export function UsersPanel() {
  useLang();
  const [search, setSearch] = useState('');
  const [query, setQuery] = useState('');
  const [status, setStatus] = useState<StatusFilter>('all');
  const [openId, setOpenId] = useState<string | null>(null);

  useEffect(() => {
    const timer = setTimeout(() => setQuery(search.trim()), 300);
    return () => clearTimeout(timer);
  }, [search]);

  const load = useCallback(() => adminApi.listUsers(query), [query]);
  const { data, setData, loading, error } = useAdminLoad(load, t('adminUsers.loadFailed'));
  const rows = data?.items ?? [];
  const total = data?.total ?? 0;

  const shown = rows.filter((u) => status === 'all' || (status === 'disabled') === Boolean(u.disabledAt));
  const { exporting, run: runCsvExport } = useCsvExport('users', { success: t('adminUsers.exported'), failure: t('adminUsers.actionFailed') });
  const runExport = () => runCsvExport(adminApi.exportUsersCsv);

  return (
    <section>
      <PanelHeader title={t('adminUsers.title')} desc={t('adminUsers.desc')}>
        {total > 0 && <span className="text-sm text-neutral-400 tabular-nums">{total}</span>}
        <Button variant="secondary" disabled={exporting} onClick={() => void runExport()}>{t('adminUsers.exportCsv')}</Button>
      </PanelHeader>
      <div className="mb-4 flex flex-wrap items-end gap-3">
        <TextField className="w-72" label={t('adminUsers.searchPlaceholder')} hideLabel placeholder={t('adminUsers.searchPlaceholder')} value={search} onChange={setSearch} />
        <Select<StatusFilter>
          label={t('adminUsers.colStatus')}
          hideLabel
          value={status}
          onChange={setStatus}
          options={[
            { value: 'all', label: t('adminUsers.allStatus') },
            { value: 'active', label: t('adminUsers.statusActive') },
            { value: 'disabled', label: t('adminUsers.statusDisabled') },
          ]}
        />
      </div>
      <AdminTable
        loading={loading && t('adminUsers.loading')}
        error={error}
        empty={shown.length === 0 && t(search.trim() || status !== 'all' ? 'adminUsers.noResults' : 'adminUsers.noUsers')}
        columns={['colUser', 'colRole', 'colStatus', 'colDownloads', 'colJoined', 'colActions'].map((k) => t(`adminUsers.${k}`))}
      >
        {shown.map((u) => {
          const [first, second] = userLines(u);
          return (
            <tr key={u.id} className="cursor-pointer hover:bg-white/3" onClick={() => setOpenId(u.id)} data-testid="admin-user-row">
              <td className={TD} data-user-content>
                <div className="font-medium text-neutral-100">{first}</div>
                {second !== null && <div className="text-xs text-neutral-500">{second}</div>}
              </td>
              <td className={TD}>{u.isAdmin ? <Badge tone="success">{t('adminUsers.roleAdmin')}</Badge> : t('adminUsers.roleUser')}</td>
              <td className={TD}>
                {u.disabledAt ? <Badge tone="danger">{t('adminUsers.statusDisabled')}</Badge> : <Badge tone="success">{t('adminUsers.statusActive')}</Badge>}
              </td>
              <td className={TD}>{u.downloadCount ?? 0}</td>
              <td className={TD}>{u.createdAt ? utcDay(u.createdAt) : '—'}</td>
              <td className={TD}>
                <Button variant="ghost" className="px-2 py-1 text-xs" onClick={(e) => { e.stopPropagation(); setOpenId(u.id); }}>
                  {t('adminUsers.view')}
                </Button>
              </td>
            </tr>
          );
        })}
      </AdminTable>
      {openId && (
        <UserDrawer
          userId={openId}
          onClose={() => setOpenId(null)}
          onUserUpdated={(user) => setData((d) => d && { ...d, items: d.items.map((u) => (u.id === user.id ? { ...u, ...user } : u)) })}
          onUserDeleted={(id) => setData((d) => d && { items: d.items.filter((u) => u.id !== id), total: Math.max(0, d.total - 1) })}
        />
      )}
    </section>
  );
}
