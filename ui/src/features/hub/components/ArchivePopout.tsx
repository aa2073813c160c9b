import { Archive } from 'lucide-react';
import { t, useLang } from '@/shared/i18n';
import { PopoutFrame } from '@/shared/popouts';
import { EmptyState } from '@/shared/ui';

/** The archive popout until the stories arrive. */
export function ArchivePopout() {
  useLang();
  return (
    <PopoutFrame kicker={t('hub.archive')}>
      <EmptyState icon={<Archive className="h-6 w-6" />} title={t('hub.archive')} hint={t('shell.noStories')} />
    </PopoutFrame>
  );
}
