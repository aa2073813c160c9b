import { useCallback, useState } from 'react';
import type { CatalogPlugin } from './catalogModel';
import { effectiveLanguage, readChosenLanguage, storeChosenLanguage } from './pluginLanguage';
import { useLang } from '@/shared/i18n';

/**
 * The language a card shows and installs, and a setter that keeps the choice.
 * Until the user picks one for the plugin, it follows the interface's language.
 */
export function usePluginLanguage(plugin: CatalogPlugin): [string, (language: string) => void] {
  const uiLang = useLang();
  // A pick made here holds even where storage refused to keep it.
  const [picked, setPicked] = useState<{ id: string; language: string } | null>(null);
  const chosen = picked?.id === plugin.id ? picked.language : readChosenLanguage(plugin.id, uiLang);
  const choose = useCallback(
    (language: string) => {
      storeChosenLanguage(plugin.id, language);
      setPicked({ id: plugin.id, language });
    },
    [plugin.id],
  );
  return [effectiveLanguage(plugin, chosen), choose];
}
