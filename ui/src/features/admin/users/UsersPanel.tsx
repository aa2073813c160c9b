// Users: search (300 ms after the last key), a status filter over the loaded
// rows, the detail drawer and the CSV export of every account.
import { useEffect, useState } from 'react';
import { apiErrorMessage } from '@/shared/api';
import { t, useLang } from '@/shared/i18n';
import { Badge, Button, Select, TextField } from '@/shared/ui';
import { adminApi } from '../api/adminApi';
import type { UserRow } from '../api/adminTypes';
import { PanelHeader, TABLE, TD, TH, TableNote } from '../console/PanelHeader';
import { exportCsv } from '../lib/csv';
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
  const [rows, setRows] = useState<UserRow[]>([]);
  const [total, setTotal] = useState(0);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const [openId, setOpenId] = useState<string | null>(null);
  const [exporting, setExporting] = useState(false);

  useEffect(() => {
    const timer = setTimeout(() => setQuery(search.trim()), 300);
    return () => clearTimeout(timer);
  }, [search]);

  useEffect(() => {
    let live = true;
    setLoading(true);
    setError(null);
    adminApi
      .listUsers(query)
      .then((reply) => {
        if (!live) return;
        setRows(reply.items);
        setTotal(reply.total);
      })
      .catch((e: unknown) => live && setError(apiErrorMessage(e, t('adminUsers.loadFailed'))))
      .finally(() => live && setLoading(false));
    return () => {
      live = false;
    };
  }, [query]);

  const shown = rows.filter((u) => status === 'all' || (status === 'disabled') === Boolean(u.disabledAt));
  const runExport = async () => {
    setExporting(true);
    await exportCsv('users', adminApi.exportUsersCsv, { success: t('adminUsers.exported'), failure: t('adminUsers.actionFailed') });
    setExporting(false);
  };

  let body;
  if (loading) body = <TableNote>{t('adminUsers.loading')}</TableNote>;
  else if (error) body = <TableNote error>{error}</TableNote>;
  else if (shown.length === 0) body = <TableNote>{t(search.trim() || status !== 'all' ? 'adminUsers.noResults' : 'adminUsers.noUsers')}</TableNote>;
  else {
    body = (
      <table className={TABLE}>
        <thead>
          <tr>
            {['colUser', 'colRole', 'colStatus', 'colDownloads', 'colJoined', 'colActions'].map((k) => (
              <th key={k} className={TH}>{t(`adminUsers.${k}`)}</th>
            ))}
          </tr>
        </thead>
        <tbody>
          {shown.map((u) => {
            const [first, second] = userLines(u);
            return (
              <tr key={u.id} className="cursor-pointer hover:bg-white/3" onClick={() => setOpenId(u.id)} data-testid="admin-user-row">
                <td className={TD}>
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
        </tbody>
      </table>
    );
  }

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
      {body}
      {openId && (
        <UserDrawer
          userId={openId}
          onClose={() => setOpenId(null)}
          onUserUpdated={(user) => setRows((list) => list.map((u) => (u.id === user.id ? { ...u, ...user } : u)))}
          onUserDeleted={(id) => {
            setRows((list) => list.filter((u) => u.id !== id));
            setTotal((n) => Math.max(0, n - 1));
          }}
        />
      )}
    </section>
  );
}
