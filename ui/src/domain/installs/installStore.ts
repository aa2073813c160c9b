// The window's install state: the manifest document, per-plugin install
// phases and the scan state. The document reaches disk only through the
// adapter; every change replaces it whole.
import { create } from 'zustand';
import { isDesktopMode, resolveRoots } from '@/shared/bridge';
import { defaultManifestAdapter, isManifestChanged, type ManifestAdapter } from './manifestAdapter';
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
import { finishInterrupted } from './operations/finishInterrupted';
import { manifestWriteBlock } from './writeBlock';
import { settleLargeDownloadQuestion } from './largeDownloadQuestions';
import { findUnaccountedFolders, tellUnaccounted, unaccountedText, type UnaccountedFolder } from './operations/managedFolders';
import { errorText } from '@/shared/lib/errorText';

export { manifestWriteBlock };

const log = (message: string) => console.log(`[installStore] ${message}`);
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

// Another window's write between this window's read and write makes the
// write fail; it is read again and tried anew, this many times at most.
const WRITE_ATTEMPTS = 5;

interface Loaded {
  manifest: InstallManifest;
  managedRoot: string;
  revision: string | null;
  /** After a restore from the backup: the plugin folders on disk the restored document does not list. */
  unaccounted: UnaccountedFolder[];
}

/** A window's install store; each window of the program has its own. */
export const createInstallStore = () => create<InstallState>()((set, get) => {
  /**
   * Reads the document. At start-up (`startUp`) the migrations run and write
   * their changes; a reload takes the file as another window left it, so a
   * root the user just cleared is not set to its default again.
   */
  async function loadOnce(adapter: ManifestAdapter, startUp: boolean): Promise<Loaded> {
    const read = adapter.readNative ? await adapter.readNative() : { manifest: await adapter.read(), recovered: false };
    // Every write of the load is based on the text read, then on its own.
    let revision = read.revision ?? null;
    const write = async (doc: unknown) => {
      revision = (await adapter.write(doc, revision ?? undefined)) || null;
    };
    let raw: unknown = read.manifest;
    if (read.manifest && read.recovered) {
      // A repaired file may lack its activity list: it counts as empty.
      const doc = read.manifest as unknown as InstallManifest;
      raw = appendActivity(
        { ...doc, activity: Array.isArray(doc.activity) ? doc.activity : [] },
        'manifest_recovered',
        'Manifest file was damaged and restored from the backup',
      );
      await write(raw);
    }
    if (!raw) {
      raw = appendActivity(createDefaultManifest(), 'app_initialized', 'KIVO Manager initialized with default manifest');
      await write(raw);
    }

    let manifest = normalizeManifest(raw);
    const discovered = manifest.installations.filter((r) => r.installStrategy === 'discovered').length;
    log(`Manifest loaded: ${manifest.installations.length} installations, ${discovered} discovered`);

    const roots = await defaultRoots();
    const managedRoot = managedRootFor(roots.lut, userAgent());
    if (startUp) {
      const migrated = migrateRoots(manifest, roots);
      const dctlFixed = normalizeDctlRoot(migrated.manifest);
      manifest = dctlFixed.manifest;
      if (migrated.changed || dctlFixed.changed) await write(manifest);

      const backfill = backfillInstallFolders(manifest);
      if (backfill.changed) {
        manifest = backfill.manifest;
        log(`Migrated installFolders for ${backfill.migrated} legacy record(s)`);
        await write(manifest);
      }
    }
    // A backup is the document before its last write: what was installed
    // since sits on disk with no record. Said once, by the window that restored it.
    let unaccounted: UnaccountedFolder[] = [];
    if (read.recovered && read.manifest && isDesktopMode()) {
      unaccounted = await findUnaccountedFolders(manifest, managedRoot);
      if (unaccounted.length) {
        const text = `The restored manifest does not list these plugin folders on disk: ${unaccountedText(unaccounted)}`;
        manifest = appendActivity(manifest, 'manifest_recovered', text);
        await write(manifest);
      }
    }
    return { manifest, managedRoot, revision, unaccounted };
  }

  /** Loads, again while another window's write gets in between. */
  async function load(startUp: boolean): Promise<void> {
    log('loadManifest called');
    for (let attempt = 1; ; attempt++) {
      try {
        const { manifest, managedRoot, revision, unaccounted } = await loadOnce(get().adapter, startUp);
        // The text this window holds already: its document stays, and so
        // does every screen drawn from it.
        const same = !startUp && revision !== null && revision === get().manifestRevision && get().manifestLoaded && !get().manifestError;
        set(same ? { managedRoot } : { manifest, managedRoot, manifestRevision: revision, manifestLoaded: true, manifestError: null });
        if (unaccounted.length) tellUnaccounted(unaccounted);
        return;
      } catch (error) {
        if (isManifestChanged(error) && attempt < WRITE_ATTEMPTS) continue;
        set({ manifestLoaded: true, manifestError: errorText(error, 'Unknown error') });
        return;
      }
    }
  }

  // Loads and writes run one at a time, each on the document as the one
  // before it left it: a change never works on a copy taken earlier.
  let queue: Promise<unknown> = Promise.resolve();
  function inTurn<T>(step: () => Promise<T>): Promise<T> {
    const result = queue.then(step, step);
    queue = result.catch(() => undefined);
    return result;
  }

  const access = { get, set };
  const findRecord = (pluginId: string) => get().manifest.installations.find((r) => r.pluginId === pluginId);

  return {
    manifest: createDefaultManifest(),
    manifestLoaded: false,
    manifestError: null,
    manifestRevision: null,
    adapter: defaultManifestAdapter,
    managedRoot: managedRootFor(null, userAgent()),
    largeDownloadApproved: {},
    catalogInstallStatus: {},
    isScanning: false,
    scanProgress: null,
    scannedDirs: emptyScannedDirs(),

    loadManifest: () => inTurn(() => load(true)),
    reloadManifest: () => inTurn(() => load(false)),

    async finishInterruptedOperations() {
      if (manifestWriteBlock(get()) || !isDesktopMode()) return;
      await finishInterrupted(access);
    },

    changeManifest: (change) =>
      inTurn(async () => {
        for (let attempt = 1; ; attempt++) {
          const blocked = manifestWriteBlock(get());
          if (blocked) throw new Error(blocked);
          const base = get().manifest;
          const next = change(base);
          if (next === base) return base;
          try {
            const revision = await get().adapter.write(next, get().manifestRevision ?? undefined);
            // Stored (and so announced to the other windows) once it is on disk.
            set({ manifest: next, manifestRevision: revision || null });
            return next;
          } catch (error) {
            // Another window wrote since this one read: the change goes onto
            // what it wrote, never over it.
            if (!isManifestChanged(error) || attempt >= WRITE_ATTEMPTS) throw error;
            await load(false);
          }
        }
      }),

    async setInstallRoot(kind, path) {
      const blocked = manifestWriteBlock(get());
      if (blocked) throw new Error(blocked);
      if (!((await get().adapter.setRoot?.(kind, path)) ?? true)) return false;
      const KIND = kind.toUpperCase();
      const message = path === null ? `${KIND} install root was cleared` : `${KIND} install root set to: ${path}`;
      await get().changeManifest((doc) => appendActivity(withInstallRoot(doc, kind, path), 'install_root_changed', message));
      return true;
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
      settleLargeDownloadQuestion(pluginId);
    },
    cancelLargeDownload(pluginId) {
      settleLargeDownloadQuestion(pluginId);
      set((s) => ({
        largeDownloadApproved: { ...s.largeDownloadApproved, [pluginId]: false },
        catalogInstallStatus: { ...s.catalogInstallStatus, [pluginId]: { phase: 'idle' } },
      }));
    },

    installCatalogPlugin: (plugin, language) => installCatalogPlugin(access, plugin, language),
    uninstallPlugin: (pluginId, options) => uninstallPlugin(access, pluginId, options),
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

export const useInstallStore = createInstallStore();
