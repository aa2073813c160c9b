// The two interface languages, apart from the dictionaries so that the page's
// event table can name them without importing the language store.
export type Lang = 'en' | 'zh';

export function isLang(value: unknown): value is Lang {
  return value === 'en' || value === 'zh';
}
