import { lazy, Suspense } from 'react';
import { t, useLang } from '@/shared/i18n';
import { PopoutFrame } from '@/shared/popouts';
import { AdminPreviewContext, type AdminPreviewViews } from '../content/previewViews';

const AdminConsole = lazy(() => import('../console/AdminConsole'));

/** The admin popout: the console, fetched when the window opens. */
export function AdminPopout({ previews = {} }: { previews?: AdminPreviewViews }) {
  useLang();
  return (
    <PopoutFrame kicker={t('account.adminConsole')}>
      <AdminPreviewContext.Provider value={previews}>
        <Suspense fallback={<p className="p-8 text-sm text-neutral-400">{t('common.loading')}</p>}>
          <AdminConsole />
        </Suspense>
      </AdminPreviewContext.Provider>
    </PopoutFrame>
  );
}
