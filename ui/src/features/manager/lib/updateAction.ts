// The update of a managed plugin from its card: the catalogue's record goes
// through the install engine, which backs the old files up and restores them
// when a step fails.
import { useCatalogStore } from '@/domain/catalog';
import { useInstallStore } from '@/domain/installs';
import { toast, useToastStore } from '@/shared/ui';
import { t } from '@/shared/i18n';
import { messageOf, tf } from './text';

/** Runs the update of an installed plugin; true when it went through. */
export async function updateItem(pluginId: string): Promise<boolean> {
  const plugin = useCatalogStore.getState().plugins.find((p) => p.id === pluginId);
  if (!plugin) {
    toast.error(tf('mgr.updateNotInCatalog', { id: pluginId }));
    return false;
  }
  const toasts = useToastStore.getState();
  const started = toast.loading(tf('mgr.updateStarted', { name: plugin.name }));
  try {
    // No language: an update brings every language the plugin offers.
    const ok = await useInstallStore.getState().installCatalogPlugin(plugin, null);
    toasts.dismissToast(started);
    const status = useInstallStore.getState().getCatalogInstallStatus(plugin.id);
    if (ok) toasts.addToast({ type: 'success', message: tf('mgr.updated', { name: plugin.name, version: plugin.latestVersion }), duration: 4000 });
    // A large download is approved on the plugin's page; a closed sign-in says nothing.
    else if (status.phase === 'confirm-large-download') toasts.addToast({ type: 'warning', message: `${status.message ?? ''} — ${t('mgr.largeApprove')}`, duration: 8000 });
    else if (status.phase === 'failed') toasts.addToast({ type: 'error', message: status.error || t('installed.updateFailed'), duration: 6000 });
    return ok;
  } catch (error) {
    toasts.dismissToast(started);
    toasts.addToast({ type: 'error', message: messageOf(error) || t('installed.updateFailed'), duration: 6000 });
    return false;
  }
}
