// The windows share the manifest through its file: a window whose document
// changed announces it, and every window reloads from the file. A reload
// that yields the same JSON text announces nothing, so windows never echo.
import { useInstallStore } from './installStore';
import { isQuestions, LARGE_DOWNLOAD_EVENT, readQuestions, withSharedQuestions, type Questions } from './largeDownloadQuestions';

export const INSTALL_CHANGED_EVENT = 'sync:install-changed';

type InstallState = ReturnType<typeof useInstallStore.getState>;

export const installSyncChannel = {
  event: INSTALL_CHANGED_EVENT,
  watch: {
    store: useInstallStore,
    // The revision names the text on disk: comparing it spares serialising
    // a large document twice at each change. A store without revisions
    // (the plain browser's) compares the document.
    select: (s: InstallState) => s.manifestRevision ?? s.manifest,
    // The revision written: the window that wrote it (every announcement
    // reaches it too) need not read the file back.
    payload: (s: InstallState) => ({ revision: s.manifestRevision }),
  },
  // A reload, not the start-up load: the start-up defaults would undo a root
  // the user has just cleared.
  onEvent: (payload: unknown) => void reloadUnlessHeld(useInstallStore, payload),
};

/** Reloads a window's document on an announcement, unless it holds the revision announced. */
export function reloadUnlessHeld(store: { getState(): InstallState }, payload: unknown): Promise<void> {
  const state = store.getState();
  const revision = (payload as { revision?: unknown } | null)?.revision;
  if (typeof revision === 'string' && revision === state.manifestRevision && !state.manifestError) return Promise.resolve();
  return state.reloadManifest();
}

/** A large-download question asked or answered in some window: the announcement carries the questions. */
export const largeDownloadSyncChannel = {
  event: LARGE_DOWNLOAD_EVENT,
  onEvent: (payload: unknown) => applySharedQuestions(isQuestions(payload) ? payload : undefined),
};

/** Brings this window's install statuses in line with the questions waiting anywhere (by default, as stored). */
export function applySharedQuestions(questions: Questions = readQuestions()): void {
  const statuses = useInstallStore.getState().catalogInstallStatus;
  const next = withSharedQuestions(statuses, questions);
  if (next !== statuses) useInstallStore.setState({ catalogInstallStatus: next });
}
