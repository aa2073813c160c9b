// What the store's action modules see of the store, and the record helpers
// they share.
import type { ManifestChange, StoreAccess } from '../installState';
import { manifestWriteBlock } from '../writeBlock';
import type { InstallationRecord, InstallManifest } from '../manifestModel';
import { nowIso } from '../manifestModel';
import { normalizeRecord } from '../normalizeManifest';
import { installPlacesOf, type InstallPlaces } from './installPlaces';

export type { StoreAccess };

/** Throws when the document may not be changed now (see manifestWriteBlock). */
export function assertWritable(store: StoreAccess): void {
  const blocked = manifestWriteBlock(store.get());
  if (blocked) throw new Error(blocked);
}

/** Where the engine may act now, from the document's install roots. */
export const placesOf = (store: StoreAccess): InstallPlaces => installPlacesOf(store.get().manifest, store.get().managedRoot);

/** A record with changes applied; keys set to undefined are removed, the key order kept. */
export const patchRecord = (record: InstallationRecord, changes: Partial<InstallationRecord>): InstallationRecord =>
  normalizeRecord({ ...record, ...changes } as unknown as Record<string, unknown>);

/** Applies `change` to every record with the id. */
export function patchRecords(
  manifest: InstallManifest,
  pluginId: string,
  change: (r: InstallationRecord) => Partial<InstallationRecord>,
): InstallManifest {
  return {
    ...manifest,
    installations: manifest.installations.map((r) => (r.pluginId === pluginId ? patchRecord(r, change(r)) : r)),
  };
}

export const markRemoved = (manifest: InstallManifest, pluginId: string): InstallManifest =>
  patchRecords(manifest, pluginId, () => ({ status: 'removed', removedAt: nowIso() }));

/** Writes a change on a failure path; the failure's own text is what the caller throws. */
export async function changeQuietly(store: StoreAccess, change: ManifestChange): Promise<void> {
  try {
    await store.get().changeManifest(change);
  } catch (error) {
    console.error('[installStore] writing the manifest failed:', error);
  }
}

export function withoutStatus(store: StoreAccess, ids: string[]): void {
  store.set((s) => {
    const next = { ...s.catalogInstallStatus };
    for (const id of ids) delete next[id];
    return { catalogInstallStatus: next };
  });
}
