import { BookOpen } from 'lucide-react';
import { MAKER_NAME } from '@/shared/brand';
import { t, useLang } from '@/shared/i18n';
import { PopoutFrame } from '@/shared/popouts';
import { EmptyState } from '@/shared/ui';

/** A popout address naming no kind this page knows. */
export function UnknownPopout() {
  useLang();
  return (
    <PopoutFrame kicker={MAKER_NAME}>
      <EmptyState icon={<BookOpen className="h-6 w-6" />} title={t('shell.unknownPopout')} />
    </PopoutFrame>
  );
}
