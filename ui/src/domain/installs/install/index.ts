export { buildInstallPlan, listPackageFiles, packageFileKind, type PlanPlugin } from './installPlan';
export { installPackage } from './installPackage';
export { installLanguageFiles, languageFileNameProblem } from './installLanguageFiles';
export {
  InstallMutationError,
  modifiedPathsOf,
  type BeforeChange,
  type CatalogLanguageFile,
  type CatalogPluginRef,
  type InstallPhase,
  type InstallPlan,
  type InstallProgress,
  type InstallProgressCallback,
  type InstallResult,
  type PlannedFile,
  type PlannedFolder,
} from './installTypes';
