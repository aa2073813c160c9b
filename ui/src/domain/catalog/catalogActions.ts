// Install, update, reinstall and remove as the Market card and the detail
// view run them: the install engine's call wrapped in its toasts.
import { deleteForGoodAsker, useInstallStore } from '@/domain/installs';
import { getLang, t } from '@/shared/i18n';
import { useToastStore } from '@/shared/ui';
import { languageLabel, offeredLanguages, type CatalogPlugin } from './catalogModel';
import { storeChosenLanguage } from './pluginLanguage';

const fill = (key: string, values: Record<string, string>) =>
  Object.entries(values).reduce((text, [k, v]) => text.replaceAll(`{${k}}`, v), t(key));

function settle(id: string, type: 'success' | 'error', message: string, duration: number) {
  const toasts = useToastStore.getState();
  toasts.dismissToast(id);
  toasts.addToast({ type, message, duration });
}

const messageOf = (error: unknown) => (error instanceof Error && error.message ? error.message : '');

/** What a plugin installs with: "ALL" for a DCTL or a plugin without languages, else the shown language. */
export function installLanguageFor(plugin: CatalogPlugin, shownLanguage: string): { language: string; suffix: string } {
  if (plugin.type === 'DCTL' || offeredLanguages(plugin).length === 0) return { language: 'ALL', suffix: '' };
  return { language: shownLanguage, suffix: ` (${languageLabel(shownLanguage, getLang())})` };
}

/** Installs (or updates) a catalogue plugin with toasts; true when it was installed. */
export async function installWithToasts(plugin: CatalogPlugin, displayName: string, shownLanguage: string): Promise<boolean> {
  const { language, suffix } = installLanguageFor(plugin, shownLanguage);
  const toastId = useToastStore.getState().addToast({
    type: 'loading',
    message: fill('detail.installingToast', { name: displayName + suffix }),
    duration: 0,
  });
  try {
    const ok = await useInstallStore.getState().installCatalogPlugin(plugin, language);
    const status = useInstallStore.getState().getCatalogInstallStatus(plugin.id);
    if (ok) {
      if (plugin.languages.length > 0) storeChosenLanguage(plugin.id, shownLanguage);
      const draggable = status.hasDrx ? t('detail.installedDraggableSuffix') : '';
      settle(toastId, 'success', fill('detail.installedSuccess', { name: displayName + suffix }) + draggable, 4000);
      return true;
    }
    if (status.phase === 'confirm-large-download') {
      useToastStore.getState().dismissToast(toastId);
      return false;
    }
    const reason = status.error ? `: ${status.error}` : '';
    settle(toastId, 'error', fill('detail.installFailed', { name: displayName }) + reason, 6000);
    return false;
  } catch (error) {
    settle(toastId, 'error', messageOf(error) || fill('detail.installFailed', { name: displayName }), 10_000);
    return false;
  }
}

/**
 * Moves an installed plugin to the trash with toasts; where no trash can take
 * its files, the user is asked whether they are deleted for good.
 */
export async function removeWithToasts(plugin: Pick<CatalogPlugin, 'id' | 'name'>): Promise<void> {
  const toastId = useToastStore.getState().addToast({ type: 'loading', message: t('market.removing'), duration: 0 });
  try {
    await useInstallStore.getState().uninstallPlugin(plugin.id, { confirmDeleteForGood: deleteForGoodAsker() });
    settle(toastId, 'success', `${t('market.removed')}: ${plugin.name}`, 4000);
  } catch (error) {
    settle(toastId, 'error', messageOf(error) || t('market.removeFailed'), 10_000);
  }
}

/** Refreshes the catalogue with toasts (the refresh button and the error view's retry). */
export async function refreshWithToasts(fetchCatalog: () => Promise<void>, failure: () => string | null): Promise<void> {
  const toastId = useToastStore.getState().addToast({ type: 'loading', message: t('market.refreshing'), duration: 0 });
  try {
    await fetchCatalog();
    const error = failure();
    // Both attempts failing counts as a failed refresh, not a refreshed one.
    if (error) settle(toastId, 'error', `${t('market.refreshFailed')}: ${error}`, 6000);
    else settle(toastId, 'success', t('market.refreshed'), 4000);
  } catch (error) {
    settle(toastId, 'error', messageOf(error) || t('market.refreshFailed'), 6000);
  }
}
