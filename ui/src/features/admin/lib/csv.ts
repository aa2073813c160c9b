// The CSV texts of the exports and the export itself: save dialog, then the
// native write_report under the user's home folder.
import { useState } from 'react';
import { apiErrorMessage } from '@/shared/api';
import { saveDialog, writeReport } from '@/shared/bridge';
import { t } from '@/shared/i18n';
import { toast } from '@/shared/ui';
import type { AuditEntry, FunnelReport } from '../api/adminTypes';

/** One value: text (objects as JSON, missing as empty), quotes doubled, in quotes. */
export function csvValue(value: unknown): string {
  let text: string;
  if (value === undefined || value === null) text = '';
  else if (typeof value === 'object') text = JSON.stringify(value);
  else text = String(value);
  return `"${text.replaceAll('"', '""')}"`;
}

export const csvText = (rows: unknown[][]): string => rows.map((row) => row.map(csvValue).join(',')).join('\n');

export function auditCsv(entries: AuditEntry[]): string {
  const header = ['time', 'actor', 'action', 'targetType', 'targetId', 'ip', 'before', 'after'];
  return csvText([
    header,
    ...entries.map((e) => [
      e.createdAt,
      e.actorEmail || e.actorId || '',
      e.action,
      e.targetType ?? '',
      e.targetId ?? '',
      e.ip ?? '',
      JSON.stringify(e.before ?? {}),
      JSON.stringify(e.after ?? {}),
    ]),
  ]);
}

export function funnelCsv(report: FunnelReport): string {
  const r = report.retention;
  return csvText([
    ['range', 'step', 'count', 'retained7', 'retained30', 'rate7', 'rate30'],
    ...report.funnel.map((s) => [report.range, s.step, s.count, r.retained7, r.retained30, r.rate7, r.rate30]),
  ]);
}

/** Today as the UTC calendar date, YYYY-MM-DD. */
export const utcDate = (now = new Date()) => now.toISOString().slice(0, 10);

export type ExportKind = 'users' | 'audit-log' | 'funnel';

/**
 * Asks for a path and writes the CSV there. A cancelled dialog ends quietly;
 * every failure (also a refused path) ends in an error toast.
 */
export async function exportCsv(kind: ExportKind, obtain: () => Promise<string>, texts: { success: string; failure: string }): Promise<void> {
  try {
    const content = await obtain();
    const path = await saveDialog({
      title: t('admin.exportTitle'),
      defaultPath: `kivo-${kind}-${utcDate()}.csv`,
      filters: [{ name: 'CSV', extensions: ['csv'] }],
    });
    if (!path) return;
    await writeReport(path, content);
    toast.success(texts.success);
  } catch (error) {
    // Native commands fail with their text alone (a refused path says so).
    toast.error(typeof error === 'string' && error ? error : apiErrorMessage(error, texts.failure));
  }
}

/** A panel's export and whether one runs (the panel's button is disabled meanwhile). */
export function useCsvExport(kind: ExportKind, texts: { success: string; failure: string }) {
  const [exporting, setExporting] = useState(false);
  const run = async (obtain: () => Promise<string>) => {
    setExporting(true);
    await exportCsv(kind, obtain, texts);
    setExporting(false);
  };
  return { exporting, run };
}
