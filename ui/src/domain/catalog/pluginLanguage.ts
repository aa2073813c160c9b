// The language a user chose for a plugin, kept per plugin in local storage.
import { localStore, STORAGE_PREFIXES } from '@/shared/storage';
import { offeredLanguages, type CatalogPlugin } from './catalogModel';

export const PLUGIN_LANGUAGE_PREFIX = STORAGE_PREFIXES.pluginLanguage;

/** The stored choice; without one (or without storage) Chinese for a Chinese interface, else English. */
export function readChosenLanguage(pluginId: string, uiLang: 'en' | 'zh'): string {
  return localStore.read(PLUGIN_LANGUAGE_PREFIX + pluginId) || (uiLang === 'zh' ? 'CN' : 'EN');
}

/** Keeps the choice; a refused write leaves it for this view only. */
export function storeChosenLanguage(pluginId: string, language: string): void {
  localStore.write(PLUGIN_LANGUAGE_PREFIX + pluginId, language);
}

/** The chosen language when the plugin offers it, else its first offered one, else the chosen value. */
export function effectiveLanguage(plugin: Pick<CatalogPlugin, 'languages' | 'languageFiles'>, chosen: string): string {
  const offered = offeredLanguages(plugin);
  if (offered.includes(chosen)) return chosen;
  return offered[0] ?? chosen;
}
