export { canOrderByteCalls, isDesktopMode, invokeNative, nativeInvoke } from './nativeBridge';
export type { CallOrder, NativeArgs } from './nativeBridge';
export * from './commands';
export type * from './commandTypes';
export { PackageCopyError } from './commandTypes';
export { pickFolder, selectPackageFile } from './filePickers';
export { authTokenStorage, clearSession, loadSession, saveSession } from './authTokenStorage';
export {
  appVersion,
  createWindow,
  currentWindowLabel,
  emitEvent,
  listenEvent,
  openExternal,
  quietly,
  saveDialog,
  setWindowEffects,
  setWindowTitle,
  windowLabels,
  windowOp,
} from './shell';
export type { NewWindowOptions, SaveDialogOptions } from './shell';
export { relaunchApp, updaterCheck, updaterDownloadAndInstall } from './updater';
export type { ShellUpdate, UpdaterDownloadEvent } from './updater';
