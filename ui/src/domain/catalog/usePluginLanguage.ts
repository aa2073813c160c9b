import { useCallback, useState } from 'react';
import type { CatalogPlugin } from './catalogModel';
import { effectiveLanguage, readChosenLanguage, storeChosenLanguage } from './pluginLanguage';
import { getLang } from '@/shared/i18n';

/** The language a card shows and installs, and a setter that keeps the choice. */
export function usePluginLanguage(plugin: CatalogPlugin): [string, (language: string) => void] {
  const [chosen, setChosen] = useState(() => readChosenLanguage(plugin.id, getLang()));
  const choose = useCallback(
    (language: string) => {
      storeChosenLanguage(plugin.id, language);
      setChosen(language);
    },
    [plugin.id],
  );
  return [effectiveLanguage(plugin, chosen), choose];
}
