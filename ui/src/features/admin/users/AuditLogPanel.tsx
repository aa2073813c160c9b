// Audit Log: who did what, filtered by action text and target type (each
// change reloads at once, at most 500 rows), with the CSV of the rows shown.
import { useCallback, useState } from 'react';
import { t, useLang } from '@/shared/i18n';
import { Button, Select, TextField } from '@/shared/ui';
import { adminApi } from '../api/adminApi';
import type { AuditEntry } from '../api/adminTypes';
import { AdminTable, PanelHeader, TD } from '../console/PanelHeader';
import { useAdminLoad } from '../console/useAdminLoad';
import { auditCsv, useCsvExport } from '../lib/csv';
import { AUDIT_TARGET_TYPES, actionLabel, targetTypeLabel, utcTime } from '../lib/labels';

const LIMIT = 500;

/** The Changes cell: before → after, "—" when neither is there. */
export function changesText(entry: Pick<AuditEntry, 'before' | 'after'>): string {
  const before = entry.before === undefined ? '' : JSON.stringify(entry.before);
  const after = entry.after === undefined ? '' : JSON.stringify(entry.after);
  if (!before && !after) return '—';
  return `${before ? `${before} ` : ''}→ ${after || '—'}`;
}

export function AuditLogPanel() {
  useLang();
  const [action, setAction] = useState('');
  const [targetType, setTargetType] = useState('all');
  const load = useCallback(
    () => adminApi.auditLogs({ action: action.trim(), targetType: targetType === 'all' ? '' : targetType, limit: LIMIT }),
    [action, targetType],
  );
  const { data, loading, error } = useAdminLoad(load, t('auditLog.actionFailed'));
  const rows = data?.items ?? [];
  const total = data?.total ?? 0;

  const { exporting, run: runCsvExport } = useCsvExport('audit-log', { success: t('auditLog.exported'), failure: t('auditLog.actionFailed') });
  const runExport = () => runCsvExport(() => Promise.resolve(auditCsv(rows)));

  return (
    <section>
      <PanelHeader title={t('auditLog.title')} desc={t('auditLog.desc')}>
        {total > 0 && (
          <>
            <span className="text-sm text-neutral-400 tabular-nums">{total}</span>
            <Button variant="secondary" disabled={exporting || rows.length === 0} onClick={() => void runExport()}>{t('auditLog.exportCsv')}</Button>
          </>
        )}
      </PanelHeader>
      <div className="mb-4 flex flex-wrap items-end gap-3">
        <TextField className="w-64" label={t('auditLog.filterAction')} hideLabel placeholder={t('auditLog.filterAction')} value={action} onChange={setAction} />
        <Select
          label={t('auditLog.filterType')}
          hideLabel
          value={targetType}
          onChange={setTargetType}
          options={[{ value: 'all', label: t('auditLog.allTypes') }, ...AUDIT_TARGET_TYPES.map((type) => ({ value: type, label: type, lang: 'en' }))]}
        />
      </div>
      <AdminTable
        loading={loading && t('auditLog.loading')}
        error={error}
        empty={rows.length === 0 && t('auditLog.empty')}
        columns={['colTime', 'colActor', 'colAction', 'colTarget', 'colIp', 'colChanges'].map((k) => t(`auditLog.${k}`))}
      >
        {rows.map((e) => {
          const changes = changesText(e);
          return (
            <tr key={e.id} data-testid="audit-row">
              <td className={`${TD} whitespace-nowrap tabular-nums`}>{utcTime(e.createdAt)}</td>
              <td className={TD} title={e.actorId ?? undefined} data-user-content>{e.actorEmail || e.actorId?.slice(0, 12) || t('auditLog.anonymous')}</td>
              <td className={TD} title={e.action}>{actionLabel(e.action)}</td>
              <td className={TD}>
                {e.targetType ? targetTypeLabel(e.targetType) : ''}
                {e.targetId && <span title={e.targetId} data-user-content>:{e.targetId.slice(0, 10)}</span>}
              </td>
              <td className={TD}>{e.ip || '—'}</td>
              <td className={`${TD} max-w-72 truncate font-mono text-xs text-neutral-400`} title={changes} data-user-content>{changes.slice(0, 60)}</td>
            </tr>
          );
        })}
      </AdminTable>
    </section>
  );
}
