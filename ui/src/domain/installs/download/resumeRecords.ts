// Where an interrupted download stands, so the next attempt asks only for
// the rest. Kept in local storage per download id (both windows read it),
// desktop app only; only the download holding the package's claim writes it.
import { localStore, STORAGE_PREFIXES } from '@/shared/storage';

export const RESUME_KEY_PREFIX = STORAGE_PREFIXES.downloadResume;

export interface ResumeRecord {
  path: string;
  bytes: number;
  /** The whole package's size, once a response said it. */
  total?: number;
  /** The catalogue's digest of the package the bytes belong to. */
  sha256?: string;
  /** The plugin the package is of: a newer package of it makes this one useless. */
  group?: string;
}

export function readResumeRecord(downloadId: string | undefined): ResumeRecord | null {
  if (!downloadId) return null;
  return parseRecord(localStore.read(RESUME_KEY_PREFIX + downloadId));
}

function parseRecord(text: string | null): ResumeRecord | null {
  try {
    const r = JSON.parse(text ?? '') as Partial<ResumeRecord> | null;
    if (typeof r?.path !== 'string' || typeof r.bytes !== 'number') return null;
    const record: ResumeRecord = { path: r.path, bytes: r.bytes };
    if (typeof r.total === 'number') record.total = r.total;
    if (typeof r.sha256 === 'string') record.sha256 = r.sha256;
    if (typeof r.group === 'string') record.group = r.group;
    return record;
  } catch {
    // Not JSON: no record.
    return null;
  }
}

export function writeResumeRecord(downloadId: string | undefined, record: ResumeRecord): void {
  // A full or missing storage only costs the resume.
  if (downloadId) localStore.write(RESUME_KEY_PREFIX + downloadId, JSON.stringify(record));
}

export function clearResumeRecord(downloadId: string | undefined): void {
  if (downloadId) localStore.remove(RESUME_KEY_PREFIX + downloadId);
}

/** The other downloads' records of `group` (an older package of the same plugin). */
export function recordsOfGroup(group: string, except: string): { downloadId: string; record: ResumeRecord }[] {
  const out: { downloadId: string; record: ResumeRecord }[] = [];
  for (const key of localStore.keys()) {
    if (!key.startsWith(RESUME_KEY_PREFIX)) continue;
    const downloadId = key.slice(RESUME_KEY_PREFIX.length);
    const record = parseRecord(localStore.read(key));
    if (downloadId !== except && record?.group === group) out.push({ downloadId, record });
  }
  return out;
}
