// The panel's values in the web view's local storage. Storage that cannot
// be read or written is passed over: the panel then runs on its defaults.
import { localStore, STORAGE_KEYS, STORAGE_PREFIXES, type SafeStore } from '@/shared/storage';

export const KORVA_KEYS = {
  lang: STORAGE_KEYS.korvaLang,
  active: STORAGE_KEYS.korvaActivePreset,
  presetOrder: STORAGE_KEYS.korvaPresetOrder,
  legacyDataPrefix: STORAGE_PREFIXES.korvaLegacyData,
  legacyPresets: STORAGE_KEYS.korvaLegacyPresets,
} as const;

/** Where the panel keeps its values: the page's local storage, or a stand-in in tests. */
export type PanelStorage = Pick<SafeStore, 'read' | 'write' | 'remove' | 'keys'>;

export const browserStorage: PanelStorage = localStore;

export const DEFAULT_PRESET = 'Preset 01';
