import { ShieldCheck } from 'lucide-react';
import { t, useLang } from '@/shared/i18n';
import { PopoutFrame } from '@/shared/popouts';
import { EmptyState } from '@/shared/ui';

/** The admin console popout until the console arrives. */
export function AdminPopout() {
  useLang();
  return (
    <PopoutFrame kicker={t('account.adminConsole')}>
      <EmptyState icon={<ShieldCheck className="h-6 w-6" />} title={t('admin.unauthorized')} />
    </PopoutFrame>
  );
}
