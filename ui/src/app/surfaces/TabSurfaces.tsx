// What each tab shows until its views arrive: its own empty state.
import { FolderOpen, Newspaper, Store } from 'lucide-react';
import { MAKER_LOGO_URL } from '../../shared/brand';
import { t, useLang } from '../../shared/i18n';
import { Button, EmptyState } from '../../shared/ui';
import { KorvaPanel } from '../../features/korva';
import { openArchivePopout } from '../popouts/openPopout';

function ScrollArea({ children }: { children: React.ReactNode }) {
  return <div className="m10-scroll-area h-full overflow-y-auto">{children}</div>;
}

export function HubSurface({ onOpenMarket }: { onOpenMarket: () => void }) {
  useLang();
  return (
    <ScrollArea>
      <div className="mx-auto flex max-w-5xl flex-col items-center px-10 pt-16 pb-24">
        <img src={MAKER_LOGO_URL} alt="KIVO·TEK" draggable={false} className="m10-hub-wordmark-image h-auto w-[min(420px,60%)] opacity-90" />
        <p className="mt-5 text-sm tracking-wide text-neutral-400">{t('hub.heroDesc')}</p>
        <div className="mt-14 w-full rounded-3xl border border-white/8 bg-white/[0.02]">
          <EmptyState icon={<Newspaper className="h-6 w-6" />} title={t('hub.latestNotes')} hint="No stories have been published here yet.">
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

export function MarketSurface() {
  useLang();
  return (
    <ScrollArea>
      <EmptyState icon={<Store className="h-6 w-6" />} title={t('market.emptyTitle')} hint={t('market.emptyHint')} />
    </ScrollArea>
  );
}

export function ManagerSurface() {
  useLang();
  return (
    <ScrollArea>
      <EmptyState icon={<FolderOpen className="h-6 w-6" />} title={t('manager.installed')} hint="Plugins you install appear here." />
    </ScrollArea>
  );
}

export function KorvaSurface({ active }: { active: boolean; onOpenSettings: () => void }) {
  return <KorvaPanel active={active} />;
}
