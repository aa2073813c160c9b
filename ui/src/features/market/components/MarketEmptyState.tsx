import { Store } from 'lucide-react';
import { t, useLang } from '@/shared/i18n';
import { EmptyState, ScrollArea } from '@/shared/ui';

/** The Market tab until the catalogue arrives. */
export function MarketSurface() {
  useLang();
  return (
    <ScrollArea>
      <EmptyState icon={<Store className="h-6 w-6" />} title={t('market.emptyTitle')} hint={t('market.emptyHint')} />
    </ScrollArea>
  );
}
