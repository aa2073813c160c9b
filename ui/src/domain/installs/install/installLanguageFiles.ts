// Installs a plugin's language files one by one: download, verify, copy
// into the kind's folder (no plugin subfolder), then one marker.
import { getApiBaseUrl, apiPaths } from '@/shared/api';
import { calculateSha256, copyPackageFiles, createFolder, deleteFile, isDesktopMode, pathExists, writeMarkerFile } from '@/shared/bridge';
import { downloadVerifiedPackage } from '../download';
import { joinPath, kindTargetFolder } from '../manifestPaths';
import {
  DEFAULT_MANAGER_VERSION,
  MARKER_FILE_NAME,
  nowIso,
  type InstallFolder,
  type InstallKind,
  type InstallManifest,
} from '../manifestModel';
import {
  InstallMutationError,
  type CatalogLanguageFile,
  type BeforeChange,
  type CatalogPluginRef,
  type InstallProgressCallback,
  type InstallResult,
} from './installTypes';
import { errorText } from '@/shared/lib/errorText';

const KIND_OF_FILE_TYPE: Record<string, InstallKind> = { dctle: 'dctl', dctl: 'dctl', drx: 'powergrade' };

/**
 * The catalogue's file name becomes a path in the grading application's
 * folders: only a plain name whose extension is its type may be used.
 */
export function languageFileNameProblem(file: CatalogLanguageFile): string | null {
  const name = file.fileName ?? '';
  // eslint-disable-next-line no-control-regex -- control characters are what this refuses
  if (!name.trim() || /[\\/:]/.test(name) || name === '.' || name === '..' || /[\u0000-\u001f]/.test(name)) {
    return `Language file name "${name}" is not a plain file name`;
  }
  if (!name.toLowerCase().endsWith(`.${file.fileType.toLowerCase()}`)) {
    return `Language file "${name}" does not end in .${file.fileType}`;
  }
  return null;
}

function targetFolderFor(kind: InstallKind, manifest: InstallManifest): string | null {
  const root = manifest.hostApps.davinciResolve.installRoots[kind];
  if (!root.path || root.status === 'not_set' || root.status === 'missing') return null;
  return kind === 'dctl' ? kindTargetFolder(root.path, 'dctl') : root.path;
}

const holdsBytes = async (path: string, sha256: string) =>
  (await calculateSha256(path).catch(() => '')).toLowerCase() === sha256.toLowerCase();

const nameTaken = (file: CatalogLanguageFile, folder: string) =>
  `Failed to copy ${file.fileName}: another file of that name is already in ${folder}`;

export async function installLanguageFiles(
  plugin: CatalogPluginRef,
  language = 'ALL',
  manifest: InstallManifest,
  headers?: Record<string, string>,
  isUpdate = false,
  onProgress?: InstallProgressCallback,
  beforeChange?: BeforeChange,
): Promise<InstallResult> {
  const report: InstallProgressCallback = (p) => onProgress?.(p);
  if (!isDesktopMode()) throw new Error('Language file installation requires desktop mode');

  let candidates = (plugin.languageFiles ?? []).filter((f) => typeof f.sha256 === 'string' && f.sha256.length === 64);
  if (candidates.length === 0) throw new Error('No language files available for this plugin');
  if (language !== 'ALL') {
    candidates = candidates.filter((f) => f.language === language);
    if (candidates.length === 0) throw new Error(`No language files found for language "${language}"`);
  }

  const planned = candidates.flatMap((file) => {
    const kind = KIND_OF_FILE_TYPE[file.fileType];
    const folder = kind ? targetFolderFor(kind, manifest) : null;
    return kind && folder ? [{ file, kind, folder }] : [];
  });
  if (planned.length === 0) throw new Error('No install root configured for language files (DCTL or PowerGrades)');
  for (const { file } of planned) {
    const problem = languageFileNameProblem(file);
    if (problem) throw new Error(problem);
  }

  // The kind folders are shared with other plugins and the user: what was
  // there before this install is never its to remove, and a file of the
  // same name is used only when it holds the very bytes of the catalogue's.
  const preexisting: string[] = [];
  const markers = [...new Set(planned.map((p) => `${p.folder}/${MARKER_FILE_NAME}`))];
  const paths = [...planned.map((p) => joinPath(p.folder, p.file.fileName)), ...markers];
  for (const path of paths) if (await pathExists(path)) preexisting.push(path);
  // An update writes over the record's own files only: any other file of the
  // same name is refused before anything changes, unless it already holds the
  // catalogue's bytes (a rollback then leaves it as it was).
  if (isUpdate) {
    const own = manifest.installations.find((r) => r.pluginId === plugin.id && r.status === 'installed')?.installedFiles ?? [];
    for (const { file, folder } of planned) {
      const target = joinPath(folder, file.fileName);
      if (preexisting.includes(target) && !own.includes(target) && !(await holdsBytes(target, file.sha256))) {
        throw new Error(nameTaken(file, folder));
      }
    }
  }
  await beforeChange?.({ paths, preexisting });
  const failure = (message: string, paths: string[]) => new InstallMutationError(message, paths, preexisting);

  const installedFiles: string[] = [];
  const installedLanguageFiles: Record<string, string[]> = {};
  const kindsInstalled = new Set<InstallKind>();
  const base = getApiBaseUrl();
  for (const { file, kind, folder } of planned) {
    report({ phase: 'downloading', message: `Downloading ${file.fileName} (${file.language})...` });
    let downloaded: string;
    try {
      await createFolder(folder);
      const result = await downloadVerifiedPackage({
        url: base + apiPaths.languageFileDownload(file.id),
        sha256: file.sha256,
        fileName: file.fileName,
        downloadId: String(file.id),
        onProgress: (p) =>
          report({
            phase: p.phase === 'verifying' ? 'verifying' : 'downloading',
            message: `${file.fileName}: ${p.message ?? ''}`,
          }),
        headers,
      });
      downloaded = result.filePath;
    } catch (error) {
      throw failure(`Failed to download ${file.fileName}: ${errorText(error, 'Unknown error')}`, installedFiles);
    }

    report({ phase: 'installing', message: `Copying ${file.fileName}...` });
    const target = joinPath(folder, file.fileName);
    try {
      await copyPackageFiles([downloaded], [target], { overwrite: isUpdate });
    } catch (error) {
      await deleteFile(downloaded).catch(() => undefined);
      throw failure(`Failed to copy ${file.fileName}: ${errorText(error, 'Unknown error')}`, [...installedFiles, target]);
    }
    await deleteFile(downloaded).catch(() => undefined);
    if (!isUpdate && preexisting.includes(target) && !(await holdsBytes(target, file.sha256))) {
      throw failure(nameTaken(file, folder), installedFiles);
    }
    installedFiles.push(target);
    (installedLanguageFiles[file.language] ??= []).push(target);
    kindsInstalled.add(kind);
  }

  const folders: InstallFolder[] = [];
  for (const kind of ['dctl', 'powergrade'] as const) {
    const path = targetFolderFor(kind, manifest);
    if (kindsInstalled.has(kind) && path && !folders.some((f) => f.path === path)) folders.push({ type: kind, path });
  }

  const version = plugin.latestVersion || '0.0.0';
  let markerPath = '';
  if (folders.length > 0) {
    try {
      markerPath = await writeMarkerFile(folders[0].path, {
        plugin_id: plugin.id,
        plugin_name: plugin.name,
        plugin_type: plugin.type,
        version,
        installed_at: nowIso(),
        manager_version: DEFAULT_MANAGER_VERSION,
        install_strategy: 'copy-files',
        note: '',
      });
    } catch (error) {
      throw failure(`Failed to write installation marker: ${errorText(error, 'Marker write error')}`, [
        ...installedFiles,
        `${folders[0].path}/${MARKER_FILE_NAME}`,
      ]);
    }
  }

  const first = folders[0]?.path ?? '';
  return {
    pluginId: plugin.id,
    pluginName: plugin.name,
    pluginType: plugin.type,
    version,
    installRoot: first,
    installFolder: first,
    installFolders: folders,
    language,
    installedLanguageFiles,
    installedFiles,
    markerPath,
  };
}
