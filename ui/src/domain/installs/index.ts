export * from './manifestModel';
export { kindForFileName, kindForPluginType, KIND_LABELS, KIND_SUFFIX } from './installKinds';
export {
  cleanFolderName,
  disabledFolderOf,
  isSameOrInside,
  joinPath,
  kindTargetFolder,
  lastComponent,
  managedFolderPath,
  parentFolder,
  separatorOf,
  trimTrailingSeparators,
} from './manifestPaths';
export {
  appendActivity,
  appendActivityEntry,
  createDefaultManifest,
  upsertInstallation,
  upsertInstallations,
} from './manifestDocument';
export { normalizeManifest } from './normalizeManifest';
export { BROWSER_MANIFEST_KEY, defaultManifestAdapter, parseManifestReply } from './manifestAdapter';
export type { ManifestAdapter, NativeRead } from './manifestAdapter';
export { createInstallStore, manifestWriteBlock, useInstallStore } from './installStore';
export type { CatalogInstallPhase, CatalogInstallState, InstallState, ScanProgress, ScannedDirs } from './installState';
export { applySharedQuestions, INSTALL_CHANGED_EVENT, installSyncChannel, largeDownloadSyncChannel } from './installSync';
export { installPhaseSyncChannel } from './installPhaseSync';
export { forgetLargeDownloadQuestions } from './largeDownloadQuestions';
export * from './download';
export * from './install';
export { needsUpdate, updateBackupList, waitForSignIn } from './catalog';
export { withInstalledFolders, withScanResult } from './operations/scan';
export { buildUninstallPlan, isStrictlyInside, normalizeForCheck, type UninstallPlan } from './operations/pathChecks';
export type { RefreshResult, ScanResult } from './installState';
export { useDragOut } from './dragOut/useDragOut';
export { deleteForGoodAsker } from './deleteForGood/deleteForGoodQuestion';
export { DeleteForGoodDialog } from './deleteForGood/DeleteForGoodDialog';
