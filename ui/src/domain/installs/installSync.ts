// The windows share the manifest through its file: a window whose document
// changed announces it, and every window reloads from the file. A reload
// that yields the same JSON text announces nothing, so windows never echo.
import { useInstallStore } from './installStore';
import { LARGE_DOWNLOAD_EVENT, withSharedQuestions } from './largeDownloadQuestions';

export const INSTALL_CHANGED_EVENT = 'sync:install-changed';

export const installSyncChannel = {
  event: INSTALL_CHANGED_EVENT,
  watch: { store: useInstallStore, select: (s: ReturnType<typeof useInstallStore.getState>) => s.manifest },
  // A reload, not the start-up load: the start-up defaults would undo a root
  // the user has just cleared.
  onEvent: () => useInstallStore.getState().reloadManifest(),
};

/** A large-download question asked or answered in some window. */
export const largeDownloadSyncChannel = {
  event: LARGE_DOWNLOAD_EVENT,
  onEvent: () => applySharedQuestions(),
};

/** Brings this window's install statuses in line with the questions waiting anywhere. */
export function applySharedQuestions(): void {
  const statuses = useInstallStore.getState().catalogInstallStatus;
  const next = withSharedQuestions(statuses);
  if (next !== statuses) useInstallStore.setState({ catalogInstallStatus: next });
}
