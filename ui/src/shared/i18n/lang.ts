// The page's language: stored under kivo_lang, looked up by key with the
// English text and then the key itself as fall-backs, carried to every
// window by "sync:lang-changed".
import { emitEvent } from '../bridge/shell';
import { adminTexts } from './dictionaries/admin';
import { adminContentTexts } from './dictionaries/adminContent';
import { adminPluginTexts } from './dictionaries/adminPlugins';
import { accountTexts } from './dictionaries/account';
import { generalTexts } from './dictionaries/general';
import { hubTexts } from './dictionaries/hub';
import { managerTexts } from './dictionaries/manager';
import { splitPairs } from './dictionaries/pairs';
import { marketTexts } from './dictionaries/market';
import { removalTexts } from './dictionaries/removal';
import { settingsTexts } from './dictionaries/settings';
import { shellTexts } from './dictionaries/shell';
import type { PageEvent } from '../events/pageEvents';
import { localStore } from '../storage/localStore';
import { STORAGE_KEYS } from '../storage/storageKeys';
import { isLang, type Lang } from './langCode';

export { isLang, type Lang };

export const LANG_STORAGE_KEY = STORAGE_KEYS.lang;
export const LANG_CHANGED_EVENT = 'sync:lang-changed' satisfies PageEvent;

function readStoredLang(): Lang {
  const stored = localStore.read(LANG_STORAGE_KEY);
  return isLang(stored) ? stored : 'en';
}

const tables: Record<Lang, Record<string, string | null | undefined>> = { en: {}, zh: {} };
const subscribers = new Set<() => void>();
let current: Lang = readStoredLang();

// Fonts and line breaking for Chinese follow the document's language.
const DOCUMENT_LANG: Record<Lang, string> = { en: 'en', zh: 'zh-CN' };
function markDocument(lang: Lang): void {
  if (typeof document !== 'undefined') document.documentElement.lang = DOCUMENT_LANG[lang];
}
markDocument(current);

export function getLang(): Lang {
  return current;
}

/** Sets this window's language and remembers it; no broadcast. */
export function applyLang(lang: Lang): void {
  current = lang;
  markDocument(lang);
  // Unavailable storage: the choice lasts until the page closes.
  localStore.write(LANG_STORAGE_KEY, lang);
  for (const notify of [...subscribers]) notify();
}

/** The user's choice: applied here, then sent to every other window. */
export function setLang(lang: Lang): void {
  applyLang(lang);
  emitEvent(LANG_CHANGED_EVENT, lang).catch(() => undefined);
}

export function subscribeLang(callback: () => void): () => void {
  subscribers.add(callback);
  return () => {
    subscribers.delete(callback);
  };
}

export function registerDict(lang: Lang, entries: Record<string, string>): void {
  Object.assign(tables[lang], entries);
}

/** The text of a key; "{name}" placeholders are filled from params when given. */
export function t(key: string, params?: Record<string, string | number>): string {
  const text = tables[current][key] ?? tables.en[key] ?? key;
  if (!params) return text;
  return text.replace(/\{(\w+)\}/g, (whole, name: string) => (Object.prototype.hasOwnProperty.call(params, name) ? String(params[name]) : whole));
}

for (const pairs of [generalTexts, accountTexts, settingsTexts, marketTexts, shellTexts, managerTexts, adminTexts, adminContentTexts, adminPluginTexts, hubTexts, removalTexts]) {
  const { en, zh } = splitPairs(pairs);
  registerDict('en', en);
  registerDict('zh', zh);
}
