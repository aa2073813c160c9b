// Disable moves a plugin's folders into the managed folder's disabled
// folder; enable moves them back. Every destination is checked first, and a
// failed move puts back what was already moved, so a plugin is never left
// half moved and no user file is replaced.
import { isDesktopMode, pathExists, renameFile } from '@/shared/bridge';
import { appendActivity } from '../manifestDocument';
import { disabledFolderOf, lastComponent } from '../manifestPaths';
import { assertWritable, patchRecords, type StoreAccess } from './storeAccess';

interface Move {
  from: string;
  to: string;
}

async function moveAll(moves: Move[], verb: string, name: string): Promise<void> {
  const seen = new Set<string>();
  for (const m of moves) {
    if (seen.has(m.to) || (await pathExists(m.to))) throw new Error(`Cannot ${verb} ${name}: "${m.to}" already exists`);
    seen.add(m.to);
  }
  const done: Move[] = [];
  try {
    for (const m of moves) {
      await renameFile(m.from, m.to);
      done.push(m);
    }
  } catch (error) {
    for (const m of done.reverse()) await renameFile(m.to, m.from).catch(() => undefined);
    throw error;
  }
}

export async function togglePluginEnabled(store: StoreAccess, pluginId: string): Promise<void> {
  assertWritable(store);
  const record = store.get().manifest.installations.find((r) => r.pluginId === pluginId);
  if (!record) return;
  const enabling = record.status === 'disabled';
  const status = enabling ? 'installed' : 'disabled';
  const folders = record.installFolders?.length ? record.installFolders.map((f) => f.path) : [record.installFolder];
  console.log('[togglePluginEnabled] Before:', { pluginId, status: record.status, newStatus: status });

  let newFolders = folders;
  if (isDesktopMode()) {
    if (enabling) {
      const origins =
        record.originalInstallFolders ?? (record.originalInstallFolder ? [record.originalInstallFolder] : []);
      newFolders = folders.map((f, i) => origins[i] || f);
      const moves = folders.flatMap((f, i) => (f && origins[i] && origins[i] !== f ? [{ from: f, to: origins[i] }] : []));
      await moveAll(moves, 'enable', record.pluginName);
    } else {
      const disabled = disabledFolderOf(store.get().managedRoot);
      newFolders = folders.map((f) => `${disabled}/${lastComponent(f) || pluginId}`);
      await moveAll(
        folders.flatMap((f, i) => (f ? [{ from: f, to: newFolders[i] }] : [])),
        'disable',
        record.pluginName,
      );
    }
  }

  const desktop = isDesktopMode();
  let doc = patchRecords(store.get().manifest, pluginId, (r) => {
    const changes: Record<string, unknown> = { status, lastError: undefined };
    if (!desktop) return changes;
    changes.installFolder = newFolders[0];
    if (r.installFolders) changes.installFolders = r.installFolders.map((f, i) => ({ type: f.type, path: newFolders[i] ?? f.path }));
    if (enabling) {
      changes.originalInstallFolder = undefined;
      changes.originalInstallFolders = undefined;
    } else {
      changes.originalInstallFolder = folders[0];
      changes.originalInstallFolders = folders;
    }
    return changes;
  });
  doc = enabling
    ? appendActivity(doc, 'install_succeeded', `Enabled ${record.pluginName}`, pluginId)
    : appendActivity(doc, 'uninstall_succeeded', `Disabled ${record.pluginName}`, pluginId);
  store.set({ manifest: doc });
  console.log('[togglePluginEnabled] After set:', { pluginId, status });
  await store.get().commitManifest(doc);
}
