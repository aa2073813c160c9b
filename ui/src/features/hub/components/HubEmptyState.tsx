// The Hub tab until its stories arrive: the maker's mark and an empty state.
import { Newspaper } from 'lucide-react';
import { MAKER_LOGO_URL } from '@/shared/brand';
import { t, useLang } from '@/shared/i18n';
import { openArchivePopout } from '@/shared/popouts';
import { Button, EmptyState, ScrollArea } from '@/shared/ui';

export function HubSurface({ onOpenMarket }: { onOpenMarket: () => void }) {
  useLang();
  return (
    <ScrollArea>
      <div className="mx-auto flex max-w-5xl flex-col items-center px-10 pt-16 pb-24">
        <img src={MAKER_LOGO_URL} alt="KIVO·TEK" draggable={false} className="m10-hub-wordmark-image h-auto w-[min(420px,60%)] opacity-90" />
        <p className="mt-5 text-sm tracking-wide text-neutral-400">{t('hub.heroDesc')}</p>
        <div className="mt-14 w-full rounded-3xl border border-white/8 bg-white/[0.02]">
          <EmptyState icon={<Newspaper className="h-6 w-6" />} title={t('hub.latestNotes')} hint={t('shell.noStories')}>
            <div className="flex gap-2">
              <Button variant="primary" onClick={onOpenMarket}>
                {t('hub.openMarket')}
              </Button>
              <Button onClick={openArchivePopout}>{t('hub.viewArchive')}</Button>
            </div>
          </EmptyState>
        </div>
      </div>
    </ScrollArea>
  );
}
