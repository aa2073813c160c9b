// Installs a catalogue plugin, or updates an installed one behind an update
// backup that is restored when any step fails.
import { apiPaths, getAuthHeader, getApiBaseUrl } from '@/shared/api';
import {
  createUpdateBackup,
  deleteFile,
  isDesktopMode,
  moveToTrash,
  refreshResolveDctlLists,
  removeDirIfEmpty,
  removeUpdateBackup,
  restoreUpdateBackup,
} from '@/shared/bridge';
import { useAuthStore } from '@/domain/auth';
import { downloadVerifiedPackage, formatDownloadSize, sizeNeedingApproval } from '../download';
import {
  installLanguageFiles,
  installPackage,
  InstallMutationError,
  modifiedPathsOf,
  type CatalogPluginRef,
  type InstallResult,
} from '../install';
import type { CatalogInstallState } from '../installStore';
import { kindForPluginType } from '../installKinds';
import { appendActivity, upsertInstallation } from '../manifestDocument';
import { MARKER_FILE_NAME, nowIso, type InstallationRecord, type InstallManifest } from '../manifestModel';
import { parentFolder } from '../manifestPaths';
import { allowedFoldersOf, removalProblem } from '../operations/pathChecks';
import { errorText, placesOf, type StoreAccess } from '../operations/storeAccess';
import { manifestWriteBlock } from '../writeBlock';
import { needsUpdate } from './needsUpdate';
import { waitForSignIn } from './waitForSignIn';

const log = (message: string) => console.log(`[installCatalogPlugin] ${message}`);
const unique = (list: string[]) => [...new Set(list)];

/** The files an update backs up: the record's files and its marker. */
export const updateBackupList = (record: InstallationRecord): string[] =>
  record.kivoManagedFolder
    ? [...record.installedFiles, `${record.kivoManagedFolder}/${MARKER_FILE_NAME}`]
    : [...record.installedFiles];

function newRecord(plugin: CatalogPluginRef, result: InstallResult, fromPackage: boolean): InstallationRecord {
  const record: InstallationRecord = {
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
    status: 'installed',
    installStrategy: 'copy-files',
    sourcePackage: 'catalog',
  };
  if (fromPackage) {
    const sha = result.sha256 ?? plugin.latestPackageSha256 ?? undefined;
    if (sha) record.packageSha256 = sha;
  } else {
    const hashes = Object.fromEntries(
      (plugin.languageFiles ?? []).filter((f) => f.sha256?.length === 64).map((f) => [f.fileName, f.sha256]),
    );
    if (Object.keys(hashes).length) record.languageFileHashes = hashes;
  }
  // Key order as the loader writes it, so windows compare equal text.
  return {
    pluginId: record.pluginId,
    pluginName: record.pluginName,
    pluginType: record.pluginType,
    version: record.version,
    hostApp: record.hostApp,
    installedAt: record.installedAt,
    installRoot: record.installRoot,
    installFolder: record.installFolder,
    installFolders: record.installFolders,
    installedLanguage: record.installedLanguage,
    installedLanguageFiles: record.installedLanguageFiles,
    kivoManagedFolder: record.kivoManagedFolder,
    installedFiles: record.installedFiles,
    ...(record.packageSha256 ? { packageSha256: record.packageSha256 } : {}),
    ...(record.languageFileHashes ? { languageFileHashes: record.languageFileHashes } : {}),
    status: record.status,
    installStrategy: record.installStrategy,
    sourcePackage: record.sourcePackage,
  };
}

export async function installCatalogPlugin(
  store: StoreAccess,
  plugin: CatalogPluginRef,
  requestedLanguage?: string | null,
): Promise<boolean> {
  const id = plugin.id;
  const name = plugin.name;
  const setStatus = (status: CatalogInstallState) => store.get().setCatalogInstallStatus(id, status);
  const failed = (message: string): false => {
    setStatus({ phase: 'failed', error: message, message });
    return false;
  };
  const write = (doc: InstallManifest) => store.get().commitManifest(doc);
  const current = () => store.get().manifest;

  const language = plugin.type === 'DCTL' ? 'ALL' : requestedLanguage || 'ALL';
  if (!useAuthStore.getState().user) {
    useAuthStore.getState().openAuthModal('login');
    if (!(await waitForSignIn())) return false;
  }
  const blocked = manifestWriteBlock(store.get());
  if (blocked) return failed(blocked);

  let D = current();
  let R = D.installations.find((r) => r.pluginId === id);
  let isUpdate = needsUpdate(plugin, R);
  const authorization = getAuthHeader();
  const headers: Record<string, string> = authorization ? { Authorization: authorization } : {};
  const fromPackage = !(plugin.languageFiles && plugin.languageFiles.length > 0);

  if (fromPackage) {
    if (!plugin.latestPackageId) {
      await write(appendActivity(current(), 'install_failed', `Package metadata missing for ${name} (no latestPackageId)`, id)).catch(() => undefined);
      return failed('Package download metadata is missing.');
    }
    if (!plugin.latestPackageSha256) {
      await write(appendActivity(current(), 'install_failed', `Package SHA-256 missing for ${name}`, id)).catch(() => undefined);
      return failed('Package SHA-256 is required before installation.');
    }
    const kind = kindForPluginType(plugin.type);
    if (!D.hostApps.davinciResolve.installRoots[kind].path) return failed(`Configure ${plugin.type} install root in Settings first.`);
  }

  // A disabled plugin is moved back into place first; the install then
  // goes on from the document as it is after that.
  const disabled = (fromPackage ? D : current()).installations.find((r) => r.pluginId === id && r.status === 'disabled');
  if (disabled) {
    try {
      await store.get().togglePluginEnabled(id);
    } catch (error) {
      return failed(errorText(error, 'Could not enable the plugin'));
    }
    D = current();
    R = D.installations.find((r) => r.pluginId === id);
    isUpdate = needsUpdate(plugin, R);
  } else if (store.get().getInstalledVersion(id) !== null && !isUpdate) {
    return failed(
      `Plugin "${name}" is already registered as installed. Use "Refresh" in Settings to re-scan install folders, or uninstall first.`,
    );
  }

  await write(appendActivity(fromPackage ? D : current(), 'install_started', `Started installing ${name} v${plugin.latestVersion}`, id)).catch(
    () => undefined,
  );
  setStatus({ phase: 'downloading', message: fromPackage ? 'Downloading package...' : 'Downloading language files...' });

  let backupId: string | null = null;
  const takeBackup = async (): Promise<string | null> => {
    if (!isUpdate || !R) return null;
    if (!isDesktopMode()) return 'Updates require desktop mode.';
    try {
      backupId = (await createUpdateBackup(updateBackupList(R))).backupId;
      return null;
    } catch (error) {
      return errorText(error, 'backup failed');
    }
  };
  const backupFailed = async (reason: string) => {
    await write(appendActivity(D, 'install_failed', `Update backup failed for ${name}: ${reason}`, id)).catch(() => undefined);
    return failed(`Update aborted: ${reason}`);
  };

  let result: InstallResult;
  if (!fromPackage) {
    const reason = await takeBackup();
    if (reason) return backupFailed(reason);
    try {
      result = await installLanguageFiles(plugin, language, current(), headers, isUpdate, (p) =>
        setStatus({ phase: p.phase === 'verifying' ? 'verifying' : p.phase === 'installing' ? 'installing' : 'downloading', message: p.message }),
      );
    } catch (error) {
      return recover(error, 'Language file install failed');
    }
  } else {
    const url = getApiBaseUrl() + apiPaths.packageDownload(plugin.latestPackageId as string | number);
    const size = await sizeNeedingApproval(url, store.get().largeDownloadApproved[id] === true, headers);
    if (size !== null) {
      setStatus({ phase: 'confirm-large-download', message: `This package is ${formatDownloadSize(size)}`, sizeBytes: size });
      return false;
    }
    let filePath: string;
    try {
      const download = await downloadVerifiedPackage(
        url,
        plugin.latestPackageSha256,
        plugin.latestPackageFileName ?? undefined,
        String(plugin.latestPackageId),
        undefined,
        (p) =>
          setStatus(
            p.phase === 'verifying'
              ? { phase: 'verifying', message: p.message || 'Verifying...' }
              : { phase: 'downloading', message: p.message || 'Downloading...', bytesDownloaded: p.bytesDownloaded, totalBytes: p.totalBytes, percent: p.percent },
          ),
        headers,
      );
      filePath = download.filePath;
    } catch (error) {
      const message = errorText(error, 'Download/verification failed');
      await write(appendActivity(current(), 'install_failed', `Download/verify failed for ${name}: ${message}`, id)).catch(() => undefined);
      return failed(message);
    }
    const reason = await takeBackup();
    if (reason) return backupFailed(reason);
    setStatus({ phase: 'installing', message: 'Installing package...' });
    try {
      result = await installPackage(
        filePath,
        D,
        language,
        { id, name, version: plugin.latestVersion || '0.0.0' },
        isUpdate,
        (p) => setStatus({ phase: 'installing', message: p.phase === 'installed' ? 'Finalizing...' : p.message }),
      );
    } catch (error) {
      return recover(error, 'Install failed');
    }
  }

  try {
    await commit(newRecord(plugin, result, fromPackage), result);
  } catch (error) {
    store.set({ manifest: D });
    return failed(errorText(error, 'Update commit failed'));
  }
  setStatus({
    phase: 'installed',
    message: `Installed ${name} v${result.version}`,
    hasDrx: result.installedFiles.some((f) => f.toLowerCase().endsWith('.drx')),
  });
  // The grading application rescans its lists; nobody waits for it.
  if (isDesktopMode()) refreshResolveDctlLists().catch(() => undefined);
  return true;

  async function recover(error: unknown, fallback: string): Promise<false> {
    const message = errorText(error, fallback);
    const problems: string[] = [];
    if (isUpdate && backupId) {
      try {
        await restoreUpdateBackup(backupId, modifiedPathsOf(error));
      } catch (e) {
        problems.push(errorText(e, 'unknown restore error'));
      }
    } else if (!isUpdate && error instanceof InstallMutationError && isDesktopMode()) {
      // A failed fresh install takes back the files it wrote, so nothing is left orphaned.
      const own = error.modifiedPaths.filter((p) => !error.preexistingPaths.includes(p));
      for (const path of own) {
        await moveToTrash(path).catch((e: unknown) => problems.push(errorText(e, `could not remove ${path}`)));
      }
      for (const folder of unique(own.map((p) => parentFolder(p) ?? ''))) {
        if (folder) await removeDirIfEmpty(folder).catch(() => undefined);
      }
    }
    try {
      await write(appendActivity(D, 'install_failed', `Install failed for ${name}: ${message}`, id));
    } catch (e) {
      problems.push(errorText(e, 'manifest write failed'));
      store.set({ manifest: D });
    }
    if (isUpdate && backupId && problems.length === 0) await removeUpdateBackup(backupId).catch(() => undefined);
    return failed(problems.length ? `${message}. Recovery incomplete: ${problems.join('; ')}` : message);
  }

  async function commit(record: InstallationRecord, installed: InstallResult): Promise<void> {
    const next = appendActivity(upsertInstallation(current(), record), 'install_succeeded', `Successfully installed ${name} v${record.version}`, id);
    if (!isUpdate || !R) {
      await write(next);
      return;
    }
    const old = R;
    try {
      // The new record goes down before the files it drops go: a program
      // killed in between leaves a spare file, never a record of a missing one.
      await write(next);
      const allowed = allowedFoldersOf(old);
      const places = placesOf(store);
      for (const file of old.installedFiles) {
        if (installed.installedFiles.includes(file)) continue;
        const problem = removalProblem(file, allowed, places);
        if (problem) {
          // Only the manager's own files are deleted; anything else stays.
          log(`Keeping ${file}: ${problem}`);
          continue;
        }
        await deleteFile(file);
      }
    } catch (error) {
      const problems: string[] = [];
      let restored = false;
      if (backupId) {
        try {
          await restoreUpdateBackup(backupId, unique([...installed.installedFiles, installed.markerPath].filter(Boolean)));
          restored = true;
        } catch (e) {
          problems.push(errorText(e, 'unknown restore error'));
        }
      }
      try {
        await write(D);
        if (restored && backupId) await removeUpdateBackup(backupId).catch(() => undefined);
      } catch (e) {
        problems.push(errorText(e, 'unknown manifest restore error'));
      }
      const message = errorText(error, 'update commit failed');
      throw new Error(problems.length ? `${message}. Recovery incomplete: ${problems.join('; ')}` : message, { cause: error });
    }
    if (backupId) await removeUpdateBackup(backupId).catch(() => undefined);
  }
}
