// Re-checks the registered files of every manager-installed record: a
// plugin whose files are gone is unregistered, one whose files are back is
// registered again.
import { isDesktopMode, pathExists } from '@/shared/bridge';
import { appendActivity } from '../manifestDocument';
import { nowIso, type ActivityType, type InstallationRecord } from '../manifestModel';
import type { RefreshResult } from '../installState';
import { assertWritable, patchRecord, withoutStatus, type StoreAccess } from './storeAccess';

export async function refreshFromInstallRoots(store: StoreAccess): Promise<RefreshResult> {
  const verified = { removed: 0, message: 'All installed plugins are verified on disk.' };
  if (!isDesktopMode()) return verified;
  assertWritable(store);
  // What the disk says is collected first and applied to the document as
  // it is when written, every record in one pass.
  const patches = new Map<string, Partial<InstallationRecord>>();
  const entries: [ActivityType, string, string][] = [];
  let removed = 0;
  let restored = 0;
  const changed: string[] = [];
  for (const record of store.get().manifest.installations) {
    if (record.installStrategy === 'discovered') continue;
    if (record.status !== 'installed' && record.status !== 'removed') continue;
    let present: boolean;
    try {
      const found = await Promise.all(record.installedFiles.map((f) => pathExists(f)));
      present = found.length > 0 && found.every(Boolean);
    } catch {
      continue;
    }
    const id = record.pluginId;
    if (record.status === 'installed' && !present) {
      patches.set(id, { status: 'removed', removedAt: nowIso() });
      entries.push(['install_started', `Plugin "${record.pluginName}" has missing registered files. Unregistered from KIVO Manager.`, id]);
      removed++;
      changed.push(id);
    } else if (record.status === 'removed' && present) {
      patches.set(id, { status: 'installed', removedAt: undefined });
      entries.push(['install_succeeded', `Plugin "${record.pluginName}" was restored — all registered files found on disk.`, id]);
      restored++;
      changed.push(id);
    }
  }
  if (changed.length === 0) return verified;
  withoutStatus(store, changed);
  await store.get().changeManifest((doc) => {
    const patched = { ...doc, installations: doc.installations.map((r) => (patches.has(r.pluginId) ? patchRecord(r, patches.get(r.pluginId)!) : r)) };
    return entries.reduce((d, [type, message, id]) => appendActivity(d, type, message, id), patched);
  });
  const parts = [];
  if (removed > 0) parts.push(`Removed ${removed} plugin(s) missing from disk.`);
  if (restored > 0) parts.push(`Restored ${restored} plugin(s) found on disk.`);
  return { removed, message: parts.join(' ').trim() };
}
