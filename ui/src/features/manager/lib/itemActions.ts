// Single-item actions of a card or row: reveal, enable/disable, copy path,
// rename and trash, each ending in a toast.
import { deleteForGoodAsker, useInstallStore, type InstallationRecord } from '@/domain/installs';
import { isDesktopMode, openFolder } from '@/shared/bridge';
import { t } from '@/shared/i18n';
import { toast, useToastStore } from '@/shared/ui';
import { askConfirm } from '../stores/confirmStore';
import { messageOf, tf } from './text';

export type ItemSurface = 'card' | 'row';

export async function revealItem(record: InstallationRecord, surface: ItemSurface): Promise<void> {
  const folder = record.installFolder;
  if (!isDesktopMode()) {
    toast.info(tf(surface === 'card' ? 'mgr.installFolder' : 'mgr.file', { path: folder }));
    return;
  }
  if (!folder) {
    toast.warning(t('mgr.installFolderMissing'));
    return;
  }
  try {
    await openFolder(folder);
  } catch (error) {
    toast.error(messageOf(error) || t('mgr.openFolderFailed'));
  }
}

export async function toggleItem(record: InstallationRecord, surface: ItemSurface): Promise<void> {
  const enabling = record.status === 'disabled';
  const name = record.pluginName;
  const toasts = useToastStore.getState();
  const loading = toast.loading(tf(enabling ? 'mgr.enabling' : 'mgr.disabling', { name }));
  try {
    await useInstallStore.getState().togglePluginEnabled(record.pluginId);
    toasts.dismissToast(loading);
    toasts.addToast({ type: 'success', message: tf(enabling ? 'mgr.enabled' : 'mgr.disabledDone', { name }), duration: 4000 });
  } catch (error) {
    toasts.dismissToast(loading);
    const fallback = tf(enabling ? 'mgr.enableFailed' : 'mgr.disableFailed', { name: surface === 'card' ? name : '' }).trim();
    toasts.addToast({ type: 'error', message: messageOf(error) || fallback, duration: 6000 });
  }
}

export async function copyItemPath(record: InstallationRecord): Promise<void> {
  if (!record.installFolder) {
    toast.warning(t('mgr.noPath'));
    return;
  }
  try {
    await navigator.clipboard.writeText(record.installFolder);
    toast.success(t('mgr.pathCopied'));
  } catch {
    toast.error(t('mgr.copyFailed'));
  }
}

export async function renameItem(record: InstallationRecord, text: string): Promise<void> {
  const name = text.trim();
  if (!name || name === record.pluginName) return;
  try {
    await useInstallStore.getState().renamePlugin(record.pluginId, name);
    toast.info(tf('mgr.renamedTo', { name }));
  } catch (error) {
    toast.error(messageOf(error) || t('mgr.renameFailed'));
  }
}

export function trashItem(record: InstallationRecord, surface: ItemSurface): void {
  askConfirm({
    title: tf('mgr.fileTrashTitle', { name: record.pluginName }),
    // A plugin's card asks as the Market's remove does; a file asks as a file.
    message: t(surface === 'card' && record.installStrategy !== 'discovered' ? 'market.trashMessage' : 'mgr.fileTrashMessage'),
    confirmLabel: t('mgr.moveToTrash'),
    onConfirm: () => {
      void (async () => {
        const toasts = useToastStore.getState();
        const loading = toast.loading(t('market.removing'));
        try {
          await useInstallStore.getState().uninstallPlugin(record.pluginId, { confirmDeleteForGood: deleteForGoodAsker() });
          toasts.dismissToast(loading);
          toasts.addToast({ type: 'success', message: t('market.removed'), duration: 4000 });
        } catch (error) {
          toasts.dismissToast(loading);
          toasts.addToast({ type: 'error', message: messageOf(error) || t('market.removeFailed'), duration: surface === 'card' ? 10000 : 6000 });
        }
      })();
    },
  });
}
