// The tree's folder operations with their toasts.
import { deleteForGoodAsker, useInstallStore } from '@/domain/installs';
import { isDesktopMode, openFolder } from '@/shared/bridge';
import { t } from '@/shared/i18n';
import { toast } from '@/shared/ui';
import { recordsInFolder } from '../lib/managerView';
import { messageOf, tf } from '../lib/text';
import { askConfirm } from '../stores/confirmStore';

/** A typed folder name may not leave its parent. */
export const isValidFolderName = (name: string) => !/[\\/]/.test(name) && name !== '.' && name !== '..';

export async function openInFiles(path: string | null | undefined): Promise<void> {
  if (!isDesktopMode() || !path) return;
  try {
    await openFolder(path);
  } catch {
    toast.error(t('mgr.openFolderFailed'));
  }
}

export async function copyFolderPath(path: string): Promise<void> {
  try {
    await navigator.clipboard.writeText(path);
    toast.success(t('mgr.pathCopied'));
  } catch {
    toast.error(t('mgr.copyFailed'));
  }
}

export async function createFolderUnder(parent: string, name: string): Promise<void> {
  if (!isValidFolderName(name)) {
    toast.error(t('mgr.badFolderName'));
    return;
  }
  try {
    const created = await useInstallStore.getState().createDirUnder(parent, name);
    if (created) toast.success(tf('mgr.folderCreated', { name }));
    else toast.error(tf('mgr.folderExists', { name }));
  } catch (error) {
    toast.error(messageOf(error) || tf('mgr.folderExists', { name }));
  }
}

export async function renameFolder(path: string, name: string): Promise<void> {
  if (!isValidFolderName(name)) {
    toast.error(t('mgr.badFolderName'));
    return;
  }
  const trimmed = path.replace(/[\\/]+$/, '');
  const cut = Math.max(trimmed.lastIndexOf('/'), trimmed.lastIndexOf('\\'));
  const parent = trimmed.slice(0, cut + 1);
  const next = /[\\/]$/.test(parent) ? `${parent}${name}` : `${parent}/${name}`;
  if (next === trimmed) return;
  try {
    await useInstallStore.getState().renameDir(trimmed, next);
    toast.success(tf('mgr.folderRenamed', { name }));
  } catch (error) {
    toast.error(messageOf(error) || t('mgr.renameFailed'));
  }
}

/**
 * Asks, then moves every listed record whose folder lies strictly inside the
 * folder to the trash: the managed plugins there as well as the discovered
 * files, but never a file a plugin's record owns (its record would stay
 * "installed" with the file gone).
 */
export function trashFolder(name: string, path: string, fileCount: number): void {
  askConfirm({
    title: tf('mgr.folderTrashTitle', { name }),
    message: tf('mgr.folderTrashMessage', { n: fileCount }),
    confirmLabel: t('mgr.moveToTrash'),
    onConfirm: () => {
      void (async () => {
        const inside = recordsInFolder(useInstallStore.getState().manifest.installations, path);
        let moved = 0;
        const confirmDeleteForGood = deleteForGoodAsker();
        for (const r of inside) {
          try {
            await useInstallStore.getState().uninstallPlugin(r.pluginId, { confirmDeleteForGood });
            moved += 1;
          } catch {
            // Skipped; the others still go.
          }
        }
        toast.success(tf('mgr.folderTrashed', { n: moved }));
      })();
    },
  });
}
