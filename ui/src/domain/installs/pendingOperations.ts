// The document's journal of operations under way (see PendingOperation).
import type { InstallManifest, PendingOperation } from './manifestModel';
import { nowIso } from './manifestModel';

/** The journal key, present only while an operation is pending (documents without one stay as they were). */
export const pendingField = (list: PendingOperation[]): Pick<InstallManifest, 'pendingOperations'> =>
  list.length ? { pendingOperations: list } : {};

let counter = 0;
export const newPendingId = (): string => `op_${Date.now()}_${++counter}`;

export const pendingOf = (doc: InstallManifest): PendingOperation[] => doc.pendingOperations ?? [];

/** Adds the entry, or replaces the one with its id. */
export function withPending(doc: InstallManifest, entry: Omit<PendingOperation, 'startedAt'> & { startedAt?: string }): InstallManifest {
  // Keys in the order the loader writes them, so a reload of this document
  // gives equal JSON text and the windows do not announce it again.
  const full: PendingOperation = {
    id: entry.id,
    kind: entry.kind,
    pluginId: entry.pluginId,
    startedAt: entry.startedAt ?? nowIso(),
    paths: entry.paths,
    preexisting: entry.preexisting,
    ...(entry.backupId !== undefined ? { backupId: entry.backupId } : {}),
    ...(entry.drop !== undefined ? { drop: entry.drop } : {}),
  };
  const others = pendingOf(doc).filter((p) => p.id !== entry.id);
  const { pendingOperations: _, ...rest } = doc;
  return { ...rest, ...pendingField([...others, full]) };
}

/** The document without the entry; the same document when it holds none. */
export function withoutPending(doc: InstallManifest, id: string): InstallManifest {
  if (!pendingOf(doc).some((p) => p.id === id)) return doc;
  const { pendingOperations: _, ...rest } = doc;
  return { ...rest, ...pendingField(pendingOf(doc).filter((p) => p.id !== id)) };
}
