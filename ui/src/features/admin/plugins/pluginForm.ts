// The plugin form: new and filled from a record, and the per-language
// reading and writing of localised fields.
import type { AdminPlugin, Localized, PluginForm } from '../api/adminTypes';

export type EditLang = 'CN' | 'EN';
export const PLUGIN_TYPES = ['DCTL', 'LUT', 'POWERGRADE', 'OFX', 'SCRIPT'] as const;
export const LANGUAGE_LABELS: Record<string, string> = { CN: '简体中文', EN: 'English', ZHT: '繁體中文' };
export const languageLabel = (code: string) => LANGUAGE_LABELS[code] ?? code;

export function newPluginForm(): PluginForm {
  return {
    slug: '',
    name: '',
    version: '1.0.0',
    description: '',
    type: 'DCTL',
    category: '',
    tags: [],
    isPublished: false,
    languages: [],
    nameLoc: {},
    descriptionLoc: {},
    cardDescriptionLoc: {},
    versionNotes: {},
    contentBlocks: [],
  };
}

export function formFromRecord(p: AdminPlugin): PluginForm {
  return {
    slug: p.slug,
    name: p.name,
    version: p.version || '1.0.0',
    description: p.description ?? '',
    type: p.type,
    category: p.category ?? '',
    tags: p.tags ?? [],
    isPublished: Boolean(p.isPublished),
    languages: p.languages ?? [],
    nameLoc: p.nameLoc ?? {},
    descriptionLoc: p.descriptionLoc ?? {},
    cardDescriptionLoc: p.cardDescriptionLoc ?? {},
    versionNotes: p.versionNotes ?? {},
    contentBlocks: p.contentBlocks ?? [],
    iconLetter: p.iconLetter ?? null,
    coverUrl: p.coverUrl ?? null,
  };
}

/** A plain text is returned unchanged; a map gives its entry or empty (no fall-back). */
export function readLoc(value: Localized | undefined, lang: EditLang): string {
  if (typeof value === 'string') return value;
  return value?.[lang] ?? '';
}

/** A non-empty plain text first becomes {CN: text}; then the language's entry is set. */
export function writeLoc(value: Localized | undefined, lang: EditLang, text: string): Record<string, string> {
  let map: Record<string, string>;
  if (typeof value === 'string') map = value ? { CN: value } : {};
  else map = { ...(value ?? {}) };
  map[lang] = text;
  return map;
}

/** A custom language code: upper case, A–Z and 0–9 only, at most 4. */
export const cleanLanguageCode = (typed: string) => typed.toUpperCase().replace(/[^A-Z0-9]/g, '').slice(0, 4);
