// One run of a catalogue install: what every step of it reads, and how a
// step reports the plugin's phase.
import type { CatalogPluginRef } from '../install';
import type { CatalogInstallState, StoreAccess } from '../installState';
import type { InstallationRecord, InstallManifest } from '../manifestModel';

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
}

export const setRunStatus = (run: InstallRun, status: CatalogInstallState) =>
  run.store.get().setCatalogInstallStatus(run.id, status);

/** Ends the run as failed with the message. */
export function failRun(run: InstallRun, message: string): false {
  setRunStatus(run, { phase: 'failed', error: message, message });
  return false;
}

export const writeDocument = (run: InstallRun, doc: InstallManifest) => run.store.get().commitManifest(doc);

export const currentDocument = (run: InstallRun) => run.store.get().manifest;
