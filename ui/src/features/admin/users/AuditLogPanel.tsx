// Audit Log: who did what, filtered by action text and target type (each
// change reloads at once, at most 500 rows), with the CSV of the rows shown.
import { useEffect, useState } from 'react';
import { apiErrorMessage } from '@/shared/api';
import { t, useLang } from '@/shared/i18n';
import { Button, Select, TextField } from '@/shared/ui';
import { adminApi } from '../api/adminApi';
import type { AuditEntry } from '../api/adminTypes';
import { PanelHeader, TABLE, TD, TH, TableNote } from '../console/PanelHeader';
import { auditCsv, exportCsv } from '../lib/csv';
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
  const [rows, setRows] = useState<AuditEntry[]>([]);
  const [total, setTotal] = useState(0);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const [exporting, setExporting] = useState(false);

  useEffect(() => {
    let live = true;
    setLoading(true);
    setError(null);
    adminApi
      .auditLogs({ action: action.trim(), targetType: targetType === 'all' ? '' : targetType, limit: LIMIT })
      .then((reply) => {
        if (!live) return;
        setRows(reply.items);
        setTotal(reply.total);
      })
      .catch((e: unknown) => live && setError(apiErrorMessage(e, t('auditLog.actionFailed'))))
      .finally(() => live && setLoading(false));
    return () => {
      live = false;
    };
  }, [action, targetType]);

  const runExport = async () => {
    setExporting(true);
    await exportCsv('audit-log', () => Promise.resolve(auditCsv(rows)), { success: t('auditLog.exported'), failure: t('auditLog.actionFailed') });
    setExporting(false);
  };

  let body;
  if (loading) body = <TableNote>{t('auditLog.loading')}</TableNote>;
  else if (error) body = <TableNote error>{error}</TableNote>;
  else if (rows.length === 0) body = <TableNote>{t('auditLog.empty')}</TableNote>;
  else {
    body = (
      <table className={TABLE}>
        <thead>
          <tr>
            {['colTime', 'colActor', 'colAction', 'colTarget', 'colIp', 'colChanges'].map((k) => (
              <th key={k} className={TH}>{t(`auditLog.${k}`)}</th>
            ))}
          </tr>
        </thead>
        <tbody>
          {rows.map((e) => {
            const changes = changesText(e);
            return (
              <tr key={e.id} data-testid="audit-row">
                <td className={`${TD} whitespace-nowrap tabular-nums`}>{utcTime(e.createdAt)}</td>
                <td className={TD} title={e.actorId ?? undefined}>{e.actorEmail || e.actorId?.slice(0, 12) || t('auditLog.anonymous')}</td>
                <td className={TD} title={e.action}>{actionLabel(e.action)}</td>
                <td className={TD} title={e.targetId ?? undefined}>
                  {e.targetType ? targetTypeLabel(e.targetType) : ''}
                  {e.targetId ? `:${e.targetId.slice(0, 10)}` : ''}
                </td>
                <td className={TD}>{e.ip || '—'}</td>
                <td className={`${TD} max-w-72 truncate font-mono text-xs text-neutral-400`} title={changes}>{changes.slice(0, 60)}</td>
              </tr>
            );
          })}
        </tbody>
      </table>
    );
  }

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
          options={[{ value: 'all', label: t('auditLog.allTypes') }, ...AUDIT_TARGET_TYPES.map((type) => ({ value: type, label: type }))]}
        />
      </div>
      {body}
    </section>
  );
}
