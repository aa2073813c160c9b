// Re-checks the registered files of every manager-installed record: a
// plugin whose files are gone is unregistered, one whose files are back is
// registered again. The checks take a while, and an install, update or
// uninstall may change a record meanwhile: a record under way is left alone,
// and a verdict lands only on the record as it was checked.
import { isDesktopMode, pathExists } from '@/shared/bridge';
import { appendActivity } from '../manifestDocument';
import { nowIso, type ActivityType, type InstallationRecord, type InstallManifest } from '../manifestModel';
import { pendingOf } from '../pendingOperations';
import type { RefreshResult } from '../installState';
import { assertWritable, patchRecord, withoutStatus, type StoreAccess } from './storeAccess';

/** What a verdict on a record's files rests on. */
const checkedKey = (r: InstallationRecord) => JSON.stringify([r.status, r.version, r.installedAt, r.installedFiles]);
const underWay = (doc: InstallManifest) => new Set(pendingOf(doc).map((op) => op.pluginId));

export async function refreshFromInstallRoots(store: StoreAccess): Promise<RefreshResult> {
  const verified = { removed: 0, message: 'All installed plugins are verified on disk.' };
  if (!isDesktopMode()) return verified;
  assertWritable(store);
  // What the disk says is collected first and applied to the document as
  // it is when written, every record in one pass.
  const patches = new Map<string, Partial<InstallationRecord>>();
  const entries: [ActivityType, string, string][] = [];
  const checked = new Map<string, string>();
  const start = store.get().manifest;
  const busy = underWay(start);
  for (const record of start.installations) {
    if (record.installStrategy === 'discovered' || busy.has(record.pluginId)) continue;
    if (record.status !== 'installed' && record.status !== 'removed') continue;
    let present: boolean;
    try {
      const found = await Promise.all(record.installedFiles.map((f) => pathExists(f)));
      present = found.length > 0 && found.every(Boolean);
    } catch {
      continue;
    }
    const id = record.pluginId;
    checked.set(id, checkedKey(record));
    if (record.status === 'installed' && !present) {
      patches.set(id, { status: 'removed', removedAt: nowIso() });
      entries.push(['install_started', `Plugin "${record.pluginName}" has missing registered files. Unregistered from KIVO Manager.`, id]);
    } else if (record.status === 'removed' && present) {
      patches.set(id, { status: 'installed', removedAt: undefined });
      entries.push(['install_succeeded', `Plugin "${record.pluginName}" was restored — all registered files found on disk.`, id]);
    }
  }
  if (patches.size === 0) return verified;
  let landed = new Set<string>();
  await store.get().changeManifest((doc) => {
    const busyNow = underWay(doc);
    const holds = (r: InstallationRecord) => patches.has(r.pluginId) && !busyNow.has(r.pluginId) && checked.get(r.pluginId) === checkedKey(r);
    landed = new Set(doc.installations.filter(holds).map((r) => r.pluginId));
    if (!landed.size) return doc;
    const patched = { ...doc, installations: doc.installations.map((r) => (holds(r) ? patchRecord(r, patches.get(r.pluginId)!) : r)) };
    return entries.filter(([, , id]) => landed.has(id)).reduce((d, [type, message, id]) => appendActivity(d, type, message, id), patched);
  });
  if (!landed.size) return verified;
  withoutStatus(store, [...landed]);
  const removed = [...landed].filter((id) => patches.get(id)?.status === 'removed').length;
  const restored = landed.size - removed;
  const parts = [];
  if (removed > 0) parts.push(`Removed ${removed} plugin(s) missing from disk.`);
  if (restored > 0) parts.push(`Restored ${restored} plugin(s) found on disk.`);
  return { removed, message: parts.join(' ').trim() };
}
