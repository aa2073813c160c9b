// What a card shows of a record in the current interface language.
import { localizedText, type CatalogPlugin } from '@/domain/catalog';
import type { Lang } from '@/shared/i18n';

export function cardNote(plugin: CatalogPlugin, uiLang: Lang): string {
  const code = uiLang === 'zh' ? 'CN' : 'EN';
  return localizedText(plugin.cardDescriptionLoc, code) || localizedText(plugin.descriptionLoc, code) || plugin.description || '';
}

export const TYPE_TONES: Record<string, string> = {
  DCTL: 'from-teal-500/30 to-teal-900/10 text-teal-200',
  LUT: 'from-rose-500/30 to-rose-900/10 text-rose-200',
  OFX: 'from-sky-500/30 to-sky-900/10 text-sky-200',
  APP: 'from-teal-500/30 to-teal-900/10 text-teal-200',
  '3rd Party': 'from-emerald-500/30 to-emerald-900/10 text-emerald-200',
};
export const toneOf = (type: string) => TYPE_TONES[type] ?? TYPE_TONES.DCTL;
