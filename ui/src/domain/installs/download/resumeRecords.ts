// Where an interrupted download stands, so the next attempt asks only for
// the rest. Kept in local storage per download id, desktop app only.
import { STORAGE_PREFIXES } from '@/shared/storage';

export const RESUME_KEY_PREFIX = STORAGE_PREFIXES.downloadResume;

export interface ResumeRecord {
  path: string;
  bytes: number;
}

export function readResumeRecord(downloadId: string | undefined): ResumeRecord | null {
  if (!downloadId) return null;
  try {
    const value: unknown = JSON.parse(localStorage.getItem(RESUME_KEY_PREFIX + downloadId) ?? '');
    const r = value as Partial<ResumeRecord> | null;
    if (typeof r?.path === 'string' && typeof r.bytes === 'number') return { path: r.path, bytes: r.bytes };
  } catch {
    // Not JSON (or no storage): no record.
  }
  return null;
}

export function writeResumeRecord(downloadId: string | undefined, record: ResumeRecord): void {
  if (!downloadId) return;
  try {
    localStorage.setItem(RESUME_KEY_PREFIX + downloadId, JSON.stringify(record));
  } catch {
    // A full or missing storage only costs the resume.
  }
}

export function clearResumeRecord(downloadId: string | undefined): void {
  if (!downloadId) return;
  try {
    localStorage.removeItem(RESUME_KEY_PREFIX + downloadId);
  } catch {
    // Nothing to clear.
  }
}
