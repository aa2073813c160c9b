// The language a user chose for a plugin, kept per plugin in local storage.
import { offeredLanguages, type CatalogPlugin } from './catalogModel';

export const PLUGIN_LANGUAGE_PREFIX = 'kivo_market_lang_';

export function readChosenLanguage(pluginId: string, uiLang: 'en' | 'zh'): string {
  try {
    const stored = window.localStorage.getItem(PLUGIN_LANGUAGE_PREFIX + pluginId);
    if (stored) return stored;
  } catch {
    // Storage unavailable: the default serves.
  }
  return uiLang === 'zh' ? 'CN' : 'EN';
}

export function storeChosenLanguage(pluginId: string, language: string): void {
  try {
    window.localStorage.setItem(PLUGIN_LANGUAGE_PREFIX + pluginId, language);
  } catch {
    // Storage full or unavailable: the choice lasts for this view only.
  }
}

/** The chosen language when the plugin offers it, else its first offered one, else the chosen value. */
export function effectiveLanguage(plugin: Pick<CatalogPlugin, 'languages' | 'languageFiles'>, chosen: string): string {
  const offered = offeredLanguages(plugin);
  if (offered.includes(chosen)) return chosen;
  return offered[0] ?? chosen;
}
