// The record an install leaves in the manifest, and the files an update
// backs up before it touches anything.
import type { CatalogPluginRef, InstallResult } from '../install';
import { MARKER_FILE_NAME, nowIso, type InstallationRecord } from '../manifestModel';

/** The files an update backs up: the record's files and its marker. */
export const updateBackupList = (record: InstallationRecord): string[] =>
  record.kivoManagedFolder
    ? [...record.installedFiles, `${record.kivoManagedFolder}/${MARKER_FILE_NAME}`]
    : [...record.installedFiles];

/** The record of a finished install, keys in the order the loader writes them, so windows compare equal text. */
export function newRecord(plugin: CatalogPluginRef, result: InstallResult, fromPackage: boolean): InstallationRecord {
  let packageSha256: string | undefined;
  let languageFileHashes: Record<string, string> | undefined;
  if (fromPackage) {
    packageSha256 = result.sha256 ?? plugin.latestPackageSha256 ?? undefined;
  } else {
    const hashes = Object.fromEntries(
      (plugin.languageFiles ?? []).filter((f) => f.sha256?.length === 64).map((f) => [f.fileName, f.sha256]),
    );
    if (Object.keys(hashes).length) languageFileHashes = hashes;
  }
  return {
    pluginId: result.pluginId,
    pluginName: result.pluginName,
    pluginType: result.pluginType,
    version: result.version,
    hostApp: 'davinci-resolve',
    installedAt: nowIso(),
    installRoot: result.installRoot,
    installFolder: result.installFolder,
    installFolders: result.installFolders,
    installedLanguage: result.language,
    installedLanguageFiles: result.installedLanguageFiles,
    kivoManagedFolder: result.installFolder,
    installedFiles: result.installedFiles,
    ...(packageSha256 ? { packageSha256 } : {}),
    ...(languageFileHashes ? { languageFileHashes } : {}),
    status: 'installed',
    installStrategy: 'copy-files',
    sourcePackage: 'catalog',
  };
}
