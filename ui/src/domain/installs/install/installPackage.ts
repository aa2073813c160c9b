// Installs a verified package: extract, list, plan, copy into one managed
// folder per kind, write the marker, clean up. The manifest is not touched
// here; the caller records the result.
import {
  calculateSha256,
  cleanupTempPackage,
  copyPackageFiles,
  createFolder,
  extractPackage,
  isDesktopMode,
  PackageCopyError,
  pathExists,
  readDirectory,
  writeMarkerFile,
} from '@/shared/bridge';
import { DEFAULT_MANAGER_VERSION, MARKER_FILE_NAME, nowIso, type InstallManifest } from '../manifestModel';
import { buildInstallPlan, listPackageFiles, type PlanPlugin } from './installPlan';
import {
  InstallMutationError,
  type BeforeChange,
  type InstallProgressCallback,
  type InstallResult,
} from './installTypes';
import { errorText } from '@/shared/lib/errorText';

/**
 * The targets a failed copy may have written. The copy goes pair by pair and
 * leaves the pair it stopped at as it was, naming its index: only the targets
 * before it. Any other failure may have written any of them.
 */
function copiedBefore(error: unknown, targets: string[]): string[] {
  return error instanceof PackageCopyError ? targets.slice(0, error.failedAt) : targets;
}

export async function installPackage(
  packagePath: string,
  manifest: InstallManifest | null | undefined,
  language = 'ALL',
  plugin: PlanPlugin,
  isUpdate = false,
  onProgress?: InstallProgressCallback,
  beforeChange?: BeforeChange,
): Promise<InstallResult> {
  const report: InstallProgressCallback = (p) => onProgress?.(p);
  if (!packagePath) throw new Error('Package path is required');
  if (!manifest) throw new Error('Local manifest is required for install resolution');
  if (!isDesktopMode()) throw new Error('Package installation requires desktop mode');

  const fail = (message: string, error: Error): never => {
    report({ phase: 'failed', message });
    throw error;
  };

  report({ phase: 'extracting', message: 'Extracting package...' });
  let tempDir: string;
  try {
    tempDir = await extractPackage(packagePath);
  } catch (error) {
    const message = `Failed to extract package: ${errorText(error, 'Extraction failed')}`;
    return fail(message, new Error(message));
  }
  const cleanup = () => cleanupTempPackage(tempDir).catch(() => undefined);

  report({ phase: 'scanning', message: 'Scanning package contents...' });
  let files: string[];
  try {
    files = await listPackageFiles(tempDir, readDirectory);
  } catch (error) {
    await cleanup();
    const message = `Failed to scan package: ${errorText(error, 'Directory scan failed')}`;
    return fail(message, new Error(message));
  }
  if (files.length === 0) {
    await cleanup();
    return fail('Package is empty', new Error('Package is empty'));
  }

  report({ phase: 'planning', message: 'Creating install plan...' });
  const plan = buildInstallPlan(files, language, manifest, plugin);
  if (typeof plan === 'string') {
    await cleanup();
    return fail(plan, new Error(plan));
  }

  const sources: string[] = [];
  const targets: string[] = [];
  for (const folder of plan.folders) {
    for (const file of folder.files) {
      sources.push(`${tempDir}/${file.sourcePath}`);
      targets.push(`${folder.installFolder}/${file.fileName}`);
    }
  }
  const n = targets.length;
  report({
    phase: 'copying',
    message: `Copying ${n} file(s) to ${plan.folders.length} folder(s)...`,
    filesCopied: 0,
    totalFiles: n,
  });

  // A fresh install notes which targets were there before, so a rollback
  // never removes a file that is not its own. Such a file in the plugin's own
  // folder is a leftover of an attempt that did not finish, and is replaced,
  // unless another plugin's record names it.
  const marker = `${plan.folders[0].installFolder}/${MARKER_FILE_NAME}`;
  const preexisting: string[] = [];
  try {
    if (!isUpdate) {
      for (const path of new Set([...targets, marker])) if (await pathExists(path)) preexisting.push(path);
      const taken = preexisting.find((path) =>
        manifest.installations.some((r) => r.pluginId !== plugin.id && r.status !== 'removed' && r.installedFiles.includes(path)),
      );
      if (taken) throw new Error(`Failed to copy package files: ${taken} belongs to another plugin`);
    }
    await beforeChange?.({ paths: [...new Set([...targets, marker])], preexisting });
  } catch (error) {
    await cleanup();
    const message = errorText(error, 'The install could not be prepared');
    return fail(message, new Error(message));
  }
  try {
    for (const folder of plan.folders) await createFolder(folder.installFolder);
    await copyPackageFiles(sources, targets, { overwrite: true });
  } catch (error) {
    await cleanup();
    const text = errorText(error, 'File copy error');
    const message = `Failed to copy package files: ${text}`;
    return fail(message, new InstallMutationError(message, copiedBefore(error, targets), preexisting));
  }

  let sha256: string | undefined;
  try {
    sha256 = await calculateSha256(packagePath);
  } catch {
    // The record then carries the catalogue's digest.
  }

  report({ phase: 'marking', message: 'Writing installation marker...' });
  const firstFolder = plan.folders[0].installFolder;
  let markerPath: string;
  try {
    markerPath = await writeMarkerFile(firstFolder, {
      plugin_id: plugin.id,
      plugin_name: plugin.name,
      plugin_type: plan.pluginType,
      version: plugin.version,
      installed_at: nowIso(),
      manager_version: DEFAULT_MANAGER_VERSION,
      install_strategy: 'copy-files',
      note: `Installed from ${packagePath} (language: ${plan.language})`,
    });
  } catch (error) {
    await cleanup();
    const message = `Failed to write installation marker: ${errorText(error, 'Marker write error')}`;
    return fail(message, new InstallMutationError(message, [...targets, marker], preexisting));
  }

  report({ phase: 'cleanup', message: 'Cleaning up temporary files...' });
  await cleanup();

  report({
    phase: 'installed',
    message: `Successfully installed ${plugin.name} v${plugin.version}`,
    filesCopied: n,
    totalFiles: n,
  });
  const firstKind = plan.folders[0].type;
  const result: InstallResult = {
    pluginId: plugin.id,
    pluginName: plugin.name,
    pluginType: plan.pluginType,
    version: plugin.version,
    installRoot: manifest.hostApps.davinciResolve.installRoots[firstKind].path ?? '',
    installFolder: firstFolder,
    installFolders: plan.folders.map((f) => ({ type: f.type, path: f.installFolder })),
    language: plan.language,
    installedLanguageFiles: plan.languageFiles,
    installedFiles: targets,
    markerPath,
  };
  if (sha256 !== undefined) result.sha256 = sha256;
  return result;
}
