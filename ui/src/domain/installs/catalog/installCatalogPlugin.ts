// Installs a catalogue plugin, or updates an installed one behind an update
// backup that is restored when any step fails. The steps: checks, the
// install step (installFiles), the commit step (commitInstall).
import { getAuthHeader } from '@/shared/api';
import { isDesktopMode, refreshResolveDctlLists } from '@/shared/bridge';
import { useAuthStore } from '@/domain/auth';
import type { CatalogPluginRef } from '../install';
import type { StoreAccess } from '../installState';
import { kindForPluginType } from '../installKinds';
import { errorText } from '@/shared/lib/errorText';
import { manifestWriteBlock } from '../writeBlock';
import { commitInstall } from './commitInstall';
import { installFiles } from './installFiles';
import { newRecord } from './installRecord';
import { currentDocument, failRun, noteActivity, setRunStatus, type InstallRun } from './installRun';
import { needsUpdate } from './needsUpdate';
import { waitForSignIn } from './waitForSignIn';

export { updateBackupList } from './installRecord';

const alreadyInstalled = (name: string) =>
  `Plugin "${name}" is already registered as installed. Use "Refresh" in Settings to re-scan install folders, or uninstall first.`;

function startRun(store: StoreAccess, plugin: CatalogPluginRef, requestedLanguage?: string | null): InstallRun {
  const start = store.get().manifest;
  const previous = start.installations.find((r) => r.pluginId === plugin.id);
  const authorization = getAuthHeader();
  return {
    store,
    plugin,
    id: plugin.id,
    name: plugin.name,
    language: plugin.type === 'DCTL' ? 'ALL' : requestedLanguage || 'ALL',
    headers: authorization ? { Authorization: authorization } : {},
    fromPackage: !(plugin.languageFiles && plugin.languageFiles.length > 0),
    start,
    previous,
    isUpdate: needsUpdate(plugin, previous),
    backupId: null,
    pendingId: null,
    preexisting: [],
  };
}

/** A package install needs its metadata and its kind's root; the refusal, or null to go on. */
async function packageRefusal(run: InstallRun): Promise<false | null> {
  const { plugin, name } = run;
  const refuse = async (activity: string, message: string) => {
    await noteActivity(run, 'install_failed', activity);
    return failRun(run, message);
  };
  if (!plugin.latestPackageId) {
    return refuse(`Package metadata missing for ${name} (no latestPackageId)`, 'Package download metadata is missing.');
  }
  if (!plugin.latestPackageSha256) return refuse(`Package SHA-256 missing for ${name}`, 'Package SHA-256 is required before installation.');
  if (!run.start.hostApps.davinciResolve.installRoots[kindForPluginType(plugin.type)].path) {
    return failRun(run, `Configure ${plugin.type} install root in Settings first.`);
  }
  return null;
}

/**
 * A disabled plugin is moved back into place first, and the install goes on
 * from the document as it is after that; a plugin installed and up to date
 * is refused. False when the run ended here.
 */
async function enableOrRefuse(run: InstallRun): Promise<boolean> {
  const doc = run.fromPackage ? run.start : currentDocument(run);
  const disabled = doc.installations.find((r) => r.pluginId === run.id && r.status === 'disabled');
  if (disabled) {
    try {
      await run.store.get().togglePluginEnabled(run.id);
    } catch (error) {
      return failRun(run, errorText(error, 'Could not enable the plugin'));
    }
    run.start = currentDocument(run);
    run.previous = run.start.installations.find((r) => r.pluginId === run.id);
    run.isUpdate = needsUpdate(run.plugin, run.previous);
    return true;
  }
  if (run.store.get().getInstalledVersion(run.id) !== null && !run.isUpdate) return failRun(run, alreadyInstalled(run.name));
  return true;
}

export async function installCatalogPlugin(
  store: StoreAccess,
  plugin: CatalogPluginRef,
  requestedLanguage?: string | null,
): Promise<boolean> {
  if (!useAuthStore.getState().user) {
    useAuthStore.getState().openAuthModal('login');
    if (!(await waitForSignIn())) return false;
  }
  const run = startRun(store, plugin, requestedLanguage);
  const blocked = manifestWriteBlock(store.get());
  if (blocked) return failRun(run, blocked);
  if (run.fromPackage && (await packageRefusal(run)) === false) return false;
  if (!(await enableOrRefuse(run))) return false;

  const { name } = run;
  await noteActivity(run, 'install_started', `Started installing ${name} v${plugin.latestVersion}`);
  setRunStatus(run, { phase: 'downloading', message: run.fromPackage ? 'Downloading package...' : 'Downloading language files...' });

  const result = await installFiles(run);
  if (result === false) return false;
  try {
    await commitInstall(run, newRecord(plugin, result, run.fromPackage), result);
  } catch (error) {
    return failRun(run, errorText(error, 'Update commit failed'));
  }
  setRunStatus(run, {
    phase: 'installed',
    message: `Installed ${name} v${result.version}`,
    hasDrx: result.installedFiles.some((f) => f.toLowerCase().endsWith('.drx')),
  });
  // The grading application rescans its lists; nobody waits for it.
  if (isDesktopMode()) refreshResolveDctlLists().catch(() => undefined);
  return true;
}
