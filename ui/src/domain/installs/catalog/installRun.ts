// One run of a catalogue install: what every step of it reads, and how a
// step reports the plugin's phase.
import type { BeforeChange, CatalogPluginRef } from '../install';
import { errorText } from '@/shared/lib/errorText';
import { newPendingId, pendingOf, withPending } from '../pendingOperations';
import type { CatalogInstallState, ManifestChange, StoreAccess } from '../installState';
import { appendActivity } from '../manifestDocument';
import type { ActivityType, InstallationRecord, InstallManifest } from '../manifestModel';

export interface InstallRun {
  store: StoreAccess;
  plugin: CatalogPluginRef;
  id: string;
  name: string;
  language: string;
  headers: Record<string, string>;
  /** A package install; otherwise the plugin's language files. */
  fromPackage: boolean;
  /** The document as it stood when the install began (after a re-enable). */
  start: InstallManifest;
  /** The plugin's record in that document, any status. */
  previous: InstallationRecord | undefined;
  isUpdate: boolean;
  /** The update backup, once taken. */
  backupId: string | null;
  /** The run's journal entry, once written (see PendingOperation). */
  pendingId: string | null;
  /** The targets that were there before the first change, as the journal names them. */
  preexisting: string[];
}

export const setRunStatus = (run: InstallRun, status: CatalogInstallState) =>
  run.store.get().setCatalogInstallStatus(run.id, status);

/** Ends the run as failed with the message. */
export function failRun(run: InstallRun, message: string): false {
  setRunStatus(run, { phase: 'failed', error: message, message });
  return false;
}

/** Applies a change to the current document and writes it. */
export const changeDocument = (run: InstallRun, change: ManifestChange) => run.store.get().changeManifest(change);
/** Records an activity of this run; a failure to write it does not end the run. */
export const noteActivity = (run: InstallRun, type: ActivityType, message: string) =>
  changeDocument(run, (doc) => appendActivity(doc, type, message, run.id)).then(
    () => undefined,
    () => undefined,
  );

export const currentDocument = (run: InstallRun) => run.store.get().manifest;

/** The run's journal entry as the document holds it now. */
export const pendingEntry = (run: InstallRun) => pendingOf(currentDocument(run)).find((p) => p.id === run.pendingId);

/**
 * Records what the installer is about to write before its first change, so a
 * start after a crash can undo it. When that cannot be written nothing is changed.
 */
export const journalBeforeChange =
  (run: InstallRun): BeforeChange =>
  async ({ paths, preexisting }) => {
    const id = newPendingId();
    const entry = { id, kind: run.isUpdate ? 'update' : 'install', pluginId: run.id, paths, preexisting } as const;
    try {
      await changeDocument(run, (doc) => withPending(doc, run.backupId ? { ...entry, backupId: run.backupId } : entry));
    } catch (error) {
      throw new Error(`The install could not be recorded before it starts: ${errorText(error, 'manifest write failed')}`, { cause: error });
    }
    run.pendingId = id;
    run.preexisting = preexisting;
  };
