// The window's install state: the manifest document, per-plugin install
// phases and the scan state. The document reaches disk only through the
// adapter; every change replaces it whole.
import { create } from 'zustand';
import { resolveRoots } from '@/shared/bridge';
import { defaultManifestAdapter, type ManifestAdapter } from './manifestAdapter';
import { appendActivity, createDefaultManifest, withInstallRoot } from './manifestDocument';
import {
  backfillInstallFolders,
  builtInDefaultRoots,
  migrateRoots,
  normalizeDctlRoot,
  parseResolvedRoots,
  type ResolvedRoots,
} from './manifestMigrations';
import type { InstallManifest } from './manifestModel';
import type { InstallState, ScannedDirs } from './installState';
import { kindForPluginType } from './installKinds';
import { managedRootFor } from './manifestPaths';
import { normalizeManifest } from './normalizeManifest';
import { installCatalogPlugin } from './catalog/installCatalogPlugin';
import { createDirUnder, moveFileToDir, renameDir, renamePlugin } from './operations/managerTree';
import { refreshFromInstallRoots } from './operations/refresh';
import { scanInstallRoots } from './operations/scan';
import { togglePluginEnabled } from './operations/toggleEnabled';
import { uninstallPlugin } from './operations/uninstall';
import { manifestWriteBlock } from './writeBlock';

export { manifestWriteBlock };

const log = (message: string) => console.log(`[installStore] ${message}`);
// The bridge rejects with the native side's text, not an Error: keep it.
const messageOf = (error: unknown, fallback: string) =>
  error instanceof Error && error.message ? error.message : typeof error === 'string' && error ? error : fallback;
const userAgent = () => (typeof navigator === 'undefined' ? '' : navigator.userAgent);

async function defaultRoots(): Promise<ResolvedRoots> {
  try {
    const roots = parseResolvedRoots(await resolveRoots());
    if (roots) return roots;
  } catch {
    // Not an error: the built-in defaults serve.
  }
  return builtInDefaultRoots(userAgent());
}

const emptyScannedDirs = (): ScannedDirs => ({ dctl: [], lut: [], powergrade: [], scripts: [] });

export const useInstallStore = create<InstallState>()((set, get) => {
  /**
   * Reads the document. At start-up (`startUp`) the migrations run and write
   * their changes; a reload takes the file as another window left it, so a
   * root the user just cleared is not set to its default again.
   */
  async function loadOnce(adapter: ManifestAdapter, startUp: boolean): Promise<{ manifest: InstallManifest; managedRoot: string }> {
    const read = adapter.readNative ? await adapter.readNative() : { manifest: await adapter.read(), recovered: false };
    let raw: unknown = read.manifest;
    if (read.manifest && read.recovered) {
      // A repaired file may lack its activity list: it counts as empty.
      const doc = read.manifest as unknown as InstallManifest;
      raw = appendActivity(
        { ...doc, activity: Array.isArray(doc.activity) ? doc.activity : [] },
        'manifest_recovered',
        'Manifest file was damaged and restored from the backup',
      );
      await adapter.write(raw);
    }
    if (!raw) {
      raw = appendActivity(createDefaultManifest(), 'app_initialized', 'KIVO Manager initialized with default manifest');
      await adapter.write(raw);
    }

    let manifest = normalizeManifest(raw);
    const discovered = manifest.installations.filter((r) => r.installStrategy === 'discovered').length;
    log(`Manifest loaded: ${manifest.installations.length} installations, ${discovered} discovered`);

    const roots = await defaultRoots();
    if (!startUp) return { manifest, managedRoot: managedRootFor(roots.lut, userAgent()) };
    const migrated = migrateRoots(manifest, roots);
    const dctlFixed = normalizeDctlRoot(migrated.manifest);
    manifest = dctlFixed.manifest;
    if (migrated.changed || dctlFixed.changed) await adapter.write(manifest);

    const backfill = backfillInstallFolders(manifest);
    if (backfill.changed) {
      manifest = backfill.manifest;
      log(`Migrated installFolders for ${backfill.migrated} legacy record(s)`);
      await adapter.write(manifest);
    }
    return { manifest, managedRoot: managedRootFor(roots.lut, userAgent()) };
  }

  // Loads and writes run one at a time, each on the document as the one
  // before it left it: a change never works on a copy taken earlier.
  let queue: Promise<unknown> = Promise.resolve();
  function inTurn<T>(step: () => Promise<T>): Promise<T> {
    const result = queue.then(step, step);
    queue = result.catch(() => undefined);
    return result;
  }

  const load = (startUp: boolean) =>
    inTurn(async () => {
      log('loadManifest called');
      try {
        const { manifest, managedRoot } = await loadOnce(get().adapter, startUp);
        set({ manifest, managedRoot, manifestLoaded: true, manifestError: null });
      } catch (error) {
        set({ manifestLoaded: true, manifestError: messageOf(error, 'Unknown error') });
      }
    });

  const access = { get, set };
  const findRecord = (pluginId: string) => get().manifest.installations.find((r) => r.pluginId === pluginId);

  return {
    manifest: createDefaultManifest(),
    manifestLoaded: false,
    manifestError: null,
    adapter: defaultManifestAdapter,
    managedRoot: managedRootFor(null, userAgent()),
    largeDownloadApproved: {},
    catalogInstallStatus: {},
    isScanning: false,
    scanProgress: null,
    scannedDirs: emptyScannedDirs(),

    loadManifest: () => load(true),
    reloadManifest: () => load(false),

    changeManifest: (change) =>
      inTurn(async () => {
        const blocked = manifestWriteBlock(get());
        if (blocked) throw new Error(blocked);
        const base = get().manifest;
        const next = change(base);
        if (next === base) return base;
        // Stored (and so announced to the other windows) once it is on disk.
        await get().adapter.write(next);
        set({ manifest: next });
        return next;
      }),

    async setInstallRoot(kind, path) {
      const KIND = kind.toUpperCase();
      const message = path === null ? `${KIND} install root was cleared` : `${KIND} install root set to: ${path}`;
      await get().changeManifest((doc) => appendActivity(withInstallRoot(doc, kind, path), 'install_root_changed', message));
    },

    async setLanguage(language) {
      await get().changeManifest((doc) =>
        appendActivity({ ...doc, settings: { ...doc.settings, language } }, 'language_changed', `Language changed to ${language}`),
      );
    },

    setCatalogInstallStatus(pluginId, status) {
      set((s) => ({ catalogInstallStatus: { ...s.catalogInstallStatus, [pluginId]: status } }));
    },
    approveLargeDownload(pluginId) {
      set((s) => ({ largeDownloadApproved: { ...s.largeDownloadApproved, [pluginId]: true } }));
    },
    cancelLargeDownload(pluginId) {
      set((s) => ({
        largeDownloadApproved: { ...s.largeDownloadApproved, [pluginId]: false },
        catalogInstallStatus: { ...s.catalogInstallStatus, [pluginId]: { phase: 'idle' } },
      }));
    },

    installCatalogPlugin: (plugin, language) => installCatalogPlugin(access, plugin, language),
    uninstallPlugin: (pluginId) => uninstallPlugin(access, pluginId),
    togglePluginEnabled: (pluginId) => togglePluginEnabled(access, pluginId),
    renamePlugin: (pluginId, newName) => renamePlugin(access, pluginId, newName),
    createDirUnder: (parent, name) => createDirUnder(access, parent, name),
    renameDir: (oldPath, newPath) => renameDir(access, oldPath, newPath),
    moveFileToDir: (filePath, targetDir) => moveFileToDir(access, filePath, targetDir),
    refreshFromInstallRoots: () => refreshFromInstallRoots(access),
    scanInstallRoots: () => scanInstallRoots(access),

    getCatalogInstallStatus: (pluginId) => get().catalogInstallStatus[pluginId] ?? { phase: 'idle' },
    getInstalledVersion: (pluginId) =>
      get().manifest.installations.find((r) => r.pluginId === pluginId && r.status === 'installed')?.version ?? null,
    getInstallation: findRecord,
    isPluginInstalled: (pluginId) => get().getInstalledVersion(pluginId) !== null,
    wasPluginInstalled: (pluginId) =>
      get().manifest.installations.some((r) => r.pluginId === pluginId && r.status === 'removed'),
    getInstallRoot: (pluginType) => get().manifest.hostApps.davinciResolve.installRoots[kindForPluginType(pluginType)],
    getActivityLog: () => [...get().manifest.activity].reverse(),
  };
});
