import { lazy, Suspense } from 'react';
import { t, useLang } from '@/shared/i18n';
import { PopoutFrame } from '@/shared/popouts';

const AdminConsole = lazy(() => import('../console/AdminConsole'));

/** The admin popout: the console, fetched when the window opens. */
export function AdminPopout() {
  useLang();
  return (
    <PopoutFrame kicker={t('account.adminConsole')}>
      <Suspense fallback={<p className="p-8 text-sm text-neutral-400">{t('common.loading')}</p>}>
        <AdminConsole />
      </Suspense>
    </PopoutFrame>
  );
}
