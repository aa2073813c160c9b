// The panel's values in the web view's local storage. Storage that cannot
// be read or written is passed over: the panel then runs on its defaults.
import { STORAGE_KEYS, STORAGE_PREFIXES } from '@/shared/storage';

export const KORVA_KEYS = {
  lang: STORAGE_KEYS.korvaLang,
  active: STORAGE_KEYS.korvaActivePreset,
  presetOrder: STORAGE_KEYS.korvaPresetOrder,
  legacyDataPrefix: STORAGE_PREFIXES.korvaLegacyData,
  legacyPresets: STORAGE_KEYS.korvaLegacyPresets,
} as const;

export interface PanelStorage {
  get(key: string): string | null;
  set(key: string, value: string): void;
  remove(key: string): void;
  keys(): string[];
}

export const browserStorage: PanelStorage = {
  get(key) {
    try {
      return window.localStorage.getItem(key);
    } catch {
      return null;
    }
  },
  set(key, value) {
    try {
      window.localStorage.setItem(key, value);
    } catch {
      /* full or refused: the value lives for this session only */
    }
  },
  remove(key) {
    try {
      window.localStorage.removeItem(key);
    } catch {
      /* nothing to do */
    }
  },
  keys() {
    try {
      const list: string[] = [];
      for (let i = 0; i < window.localStorage.length; i++) {
        const key = window.localStorage.key(i);
        if (key !== null) list.push(key);
      }
      return list;
    } catch {
      return [];
    }
  },
};

export const DEFAULT_PRESET = 'Preset 01';
