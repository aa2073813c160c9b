// The windows share the manifest through its file: a window whose document
// changed announces it, and every window reloads from the file. A reload
// that yields the same JSON text announces nothing, so windows never echo.
import { useInstallStore } from './installStore';

export const INSTALL_CHANGED_EVENT = 'sync:install-changed';

export const installSyncChannel = {
  event: INSTALL_CHANGED_EVENT,
  watch: { store: useInstallStore, select: (s: ReturnType<typeof useInstallStore.getState>) => s.manifest },
  // A reload, not the start-up load: the start-up defaults would undo a root
  // the user has just cleared.
  onEvent: () => useInstallStore.getState().reloadManifest(),
};
