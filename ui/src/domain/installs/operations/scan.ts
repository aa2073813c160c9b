// The discovery scan: records the add-on files in the grading application's
// folders that the manager did not install, and the loose files left in the
// managed folder's subfolders (disabled discovered files). A plugin folder
// of the manager's that no record names is walked like any other folder: its
// files are on disk with nothing tracking them, so the user gets to see them.
import { isDesktopMode, readDirectory, type DirListingEntry } from '@/shared/bridge';
import { t } from '@/shared/i18n';
import { useToastStore } from '@/shared/ui';
import type { ScannedDirs, ScanResult } from '../installState';
import { kindForFileName } from '../installKinds';
import { appendActivity, upsertInstallations } from '../manifestDocument';
import { INSTALL_KINDS, nowIso, type InstallationRecord, type InstallKind, type InstallManifest, type InstallRoots } from '../manifestModel';
import { isSameOrInside, lastComponent, parentFolder, trimTrailingSeparators } from '../manifestPaths';
import { accountsFor, isManagedFolderName, managedFoldersOf } from './managedFolders';
import { assertWritable, type StoreAccess } from './storeAccess';

const MAX_DEPTH = 15;
const fmt = (n: number) => n.toLocaleString();
// A drive's trash (".Trash", ".Trash-1000") holds what an uninstall moved
// there when a root lies at the top of its drive: never installed plugins.
const isTrashFolder = (entry: DirListingEntry) => entry.is_dir && /^\.Trash(-\d+)?$/.test(entry.name);
const baseName = (name: string) => (name.includes('.') ? name.slice(0, name.lastIndexOf('.')) : name);

function discoveredRecord(
  pluginId: string,
  file: DirListingEntry,
  kind: InstallKind,
  root: string,
  status: 'installed' | 'disabled',
): InstallationRecord {
  return {
    pluginId,
    pluginName: baseName(file.name),
    pluginType: kind,
    version: '1.0.0',
    hostApp: 'davinci-resolve',
    installedAt: nowIso(),
    installRoot: root,
    installFolder: file.path,
    kivoManagedFolder: root,
    installedFiles: [file.path],
    status,
    installStrategy: 'discovered',
    sourcePackage: 'discovered',
    fileSize: file.size,
  };
}

async function listOrNull(path: string): Promise<DirListingEntry[] | null> {
  try {
    return await readDirectory(path);
  } catch {
    return null;
  }
}

/** A root a scan walks, with the other kinds' roots inside it that it leaves to them. */
interface WalkedRoot {
  kind: InstallKind;
  path: string;
  others: string[];
}

function walkedRoots(roots: InstallRoots): WalkedRoot[] {
  return INSTALL_KINDS.flatMap((kind) => {
    const { path, status } = roots[kind];
    if (!path || status === 'not_set' || status === 'missing') return [];
    // Other kinds' roots below this one are theirs to walk. A root that
    // itself lies inside another (PowerGrades inside the LUT folder) is
    // still walked.
    const others = INSTALL_KINDS.flatMap((k) => {
      const p = roots[k].path;
      return k !== kind && p && p !== path && isSameOrInside(p, path) ? [p] : [];
    });
    return [{ kind, path, others }];
  });
}

/** What a file's folder adds to `scannedDirs`: it and every folder above it up to the root. */
function addFolders(folder: string, root: string, dirs: Set<string>): void {
  const rootText = trimTrailingSeparators(root);
  let at: string | null = folder;
  if (at === rootText) {
    dirs.add(rootText);
    return;
  }
  while (at && at !== rootText && isSameOrInside(at, rootText)) {
    dirs.add(at);
    at = parentFolder(at);
  }
}

const emptyDirSets = (): Record<InstallKind, Set<string>> => ({ dctl: new Set(), lut: new Set(), powergrade: new Set(), scripts: new Set() });

/** Walks one root; returns the matches and the count of files seen. */
async function walkRoot(
  { kind, path: root, others }: WalkedRoot,
  dirs: Set<string>,
  accounted: (folder: string) => boolean,
): Promise<{ found: InstallationRecord[]; files: number }> {
  const found: InstallationRecord[] = [];
  let files = 0;
  const rootText = trimTrailingSeparators(root);
  const walk = async (folder: string, depth: number): Promise<void> => {
    if (depth > MAX_DEPTH) {
      console.warn(`[scanInstallRoots] Max depth reached at ${folder}, stopping`);
      return;
    }
    if (depth > 0 && isManagedFolderName(lastComponent(folder)) && accounted(folder)) return;
    if (others.some((other) => isSameOrInside(folder, other))) return;
    const entries = await listOrNull(folder);
    if (!entries) return;
    for (const entry of entries) {
      if (entry.is_symlink || isTrashFolder(entry)) continue;
      if (entry.is_dir) {
        await walk(entry.path, depth + 1);
        continue;
      }
      files++;
      if (kindForFileName(entry.name) !== kind) continue;
      found.push(discoveredRecord(`discovered:${entry.path}`, entry, kind, root, 'installed'));
      addFolders(trimTrailingSeparators(parentFolder(entry.path) ?? rootText), rootText, dirs);
    }
  };
  await walk(root, 0);
  return { found, files };
}

/** Files of any kind below a folder, to the walk's depth limit. */
async function kindFilesBelow(folder: string, depth = 0): Promise<{ entry: DirListingEntry; kind: InstallKind }[]> {
  if (depth > MAX_DEPTH) return [];
  const out: { entry: DirListingEntry; kind: InstallKind }[] = [];
  for (const entry of (await listOrNull(folder)) ?? []) {
    if (entry.is_symlink || isTrashFolder(entry)) continue;
    if (entry.is_dir) out.push(...(await kindFilesBelow(entry.path, depth + 1)));
    else {
      const kind = kindForFileName(entry.name);
      if (kind) out.push({ entry, kind });
    }
  }
  return out;
}

/**
 * Loose files directly inside the managed folder's subfolders, and every
 * file of a plugin folder there (a disabled plugin's) that no record names.
 */
async function scanManagedFolder(managed: string, known: Set<string>, accounted: (folder: string) => boolean): Promise<InstallationRecord[]> {
  const top = await listOrNull(managed);
  if (!top) {
    console.log('[scanInstallRoots] KIVOTEK directory not found, skipping');
    return [];
  }
  const found: InstallationRecord[] = [];
  for (const sub of top) {
    if (sub.is_symlink || !sub.is_dir) continue;
    const entries = await listOrNull(sub.path);
    if (!entries) continue;
    for (const entry of entries) {
      if (entry.is_symlink || isTrashFolder(entry)) continue;
      if (entry.is_dir) {
        if (!isManagedFolderName(entry.name) || accounted(entry.path)) continue;
        for (const file of await kindFilesBelow(entry.path)) {
          found.push(discoveredRecord(`discovered:${file.entry.path}`, file.entry, file.kind, managed, 'disabled'));
        }
        continue;
      }
      const kind = kindForFileName(entry.name);
      if (!kind || known.has(entry.path)) continue;
      found.push(discoveredRecord(`discovered:kivotek:${sub.name}:${baseName(entry.name)}`, entry, kind, managed, 'disabled'));
    }
  }
  return found;
}

export async function scanInstallRoots(store: StoreAccess): Promise<ScanResult> {
  const refuse = (message: string): ScanResult => ({ discovered: 0, message });
  if (store.get().isScanning) return refuse('A scan is already in progress.');
  if (!isDesktopMode()) return refuse('File scanning is only available in desktop mode.');
  if (!store.get().manifest.hostApps.davinciResolve.enabled) {
    return refuse('DaVinci Resolve is not enabled. Configure install roots in Settings first.');
  }
  try {
    assertWritable(store);
  } catch (error) {
    return refuse((error as Error).message);
  }

  const toasts = useToastStore.getState();
  let toastId: string | null = toasts.addToast({ type: 'loading', title: t('scan.title'), message: t('scan.preparing'), duration: 0 });
  const finishToast = (type: 'info' | 'error', title: string, message: string, duration: number) => {
    if (!toastId) return;
    useToastStore.getState().updateToast(toastId, { type, title, message, duration });
    const id = toastId;
    setTimeout(() => useToastStore.getState().dismissToast(id), duration);
    toastId = null;
  };
  store.set({ isScanning: true, scanProgress: { phase: 'Preparing scan...', filesScanned: 0, found: 0 } });

  try {
    const start = store.get().manifest;
    const previous = start.installations.filter((r) => r.installStrategy === 'discovered').length;
    if (previous > 0) console.log(`[scanInstallRoots] Removing ${previous} previously discovered entries`);
    const working = start.installations.filter((r) => r.installStrategy !== 'discovered');
    const accounted = accountsFor(start);

    const dirSets = emptyDirSets();
    const found: InstallationRecord[] = [];
    let filesScanned = 0;
    for (const root of walkedRoots(start.hostApps.davinciResolve.installRoots)) {
      const { kind } = root;
      try {
        const result = await walkRoot(root, dirSets[kind], accounted);
        found.push(...result.found);
        filesScanned += result.files;
      } catch (error) {
        console.error(`[scanInstallRoots] ${kind} scan failed:`, error);
      }
      const KIND = kind.toUpperCase();
      store.set({ scanProgress: { phase: `Scanning ${KIND} files...`, filesScanned, found: found.length } });
      if (toastId) {
        useToastStore.getState().updateToast(toastId, {
          message: t('scan.progress', { kind: KIND, files: fmt(filesScanned), found: fmt(found.length) }),
        });
      }
    }
    const known = new Set(working.map((r) => r.installFolder));
    found.push(...(await scanManagedFolder(store.get().managedRoot, known, accounted)));
    const scannedDirs = Object.fromEntries(INSTALL_KINDS.map((k) => [k, [...dirSets[k]]])) as ScannedDirs;

    if (found.length === 0) {
      if (previous > 0) {
        await store.get().changeManifest((doc) => ({ ...doc, installations: withoutDiscovered(doc) }));
      }
      store.set({ scannedDirs });
      finishToast('info', t('scan.doneTitle'), t('scan.nothingNew'), 3000);
      return { discovered: 0, message: 'No new files found in install roots.' };
    }

    const n = found.length;
    store.set({ scannedDirs });
    try {
      await store.get().changeManifest((doc) => withScanResult(doc, found));
    } catch {
      finishToast('error', t('scan.saveFailedTitle'), t('scan.saveFailed', { count: n }), 5000);
      return { discovered: n, message: `Discovered ${n} file(s) but failed to save.` };
    }
    if (toastId) useToastStore.getState().dismissToast(toastId);
    toastId = null;
    return { discovered: n, message: `Discovered ${n} new file(s) in install roots.` };
  } catch (error) {
    console.error('[scanInstallRoots] scan failed:', error);
    return { discovered: 0, message: 'No new files found in install roots.' };
  } finally {
    store.set({ isScanning: false, scanProgress: null });
    finishToast('info', t('scan.doneTitle'), t('scan.nothingNew'), 3000);
  }
}

const withoutDiscovered = (m: InstallManifest) => m.installations.filter((r) => r.installStrategy !== 'discovered');

/**
 * The document with its discovered records replaced by those a scan found.
 * A plugin folder an install has taken since the scan began is that
 * install's: what the scan saw in it is left out.
 */
export function withScanResult(current: InstallManifest, found: InstallationRecord[]): InstallManifest {
  const accounted = accountsFor(current);
  const kept = found.filter((r) => !managedFoldersOf(r.installFolder).some(accounted));
  const doc = upsertInstallations({ ...current, installations: withoutDiscovered(current) }, kept);
  return appendActivity(doc, 'catalog_refreshed', `Discovered ${kept.length} file(s) in install roots.`);
}

/**
 * The last scan's folders with those the installed plugins' files add now:
 * the folders a scan would list for them (a language file goes straight into
 * a kind's folder; a plugin's own kivotek_ folder is skipped, its record
 * names it). So the tree shows what an install, update, uninstall, disable or
 * enable did, in this window or another, as soon as the record says so, with
 * no rescan. A disabled plugin's files lie in the disabled folder, no root's.
 */
export function withInstalledFolders(scanned: ScannedDirs, records: readonly InstallationRecord[], installRoots: InstallRoots): ScannedDirs {
  const roots = walkedRoots(installRoots);
  const added = emptyDirSets();
  let any = false;
  for (const record of records) {
    if (record.installStrategy === 'discovered' || record.status !== 'installed') continue;
    for (const file of record.installedFiles) {
      const folder = parentFolder(file);
      const kind = kindForFileName(file);
      if (!folder || !kind) continue;
      for (const root of roots) {
        if (root.kind !== kind || !isSameOrInside(folder, trimTrailingSeparators(root.path))) continue;
        if (root.others.some((other) => isSameOrInside(folder, other))) continue;
        const below = folder.slice(trimTrailingSeparators(root.path).length);
        if (below.split(/[\\/]/).some(isManagedFolderName)) continue;
        addFolders(trimTrailingSeparators(folder), root.path, added[kind]);
        any = true;
      }
    }
  }
  if (!any) return scanned;
  const merged = (kind: InstallKind) => {
    const extra = [...added[kind]].filter((dir) => !scanned[kind].includes(dir));
    return extra.length ? [...scanned[kind], ...extra] : scanned[kind];
  };
  return Object.fromEntries(INSTALL_KINDS.map((k) => [k, merged(k)])) as ScannedDirs;
}
