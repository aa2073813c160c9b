// A dictionary written as key → [English, Chinese], split per language.
export type PairTable = Record<string, readonly [en: string, zh: string]>;

export function splitPairs(pairs: PairTable): { en: Record<string, string>; zh: Record<string, string> } {
  const en: Record<string, string> = {};
  const zh: Record<string, string> = {};
  for (const [key, [enText, zhText]] of Object.entries(pairs)) {
    en[key] = enText;
    zh[key] = zhText;
  }
  return { en, zh };
}
