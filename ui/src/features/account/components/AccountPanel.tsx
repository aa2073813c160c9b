// The account overlay of the main window: a full-window layer whose backdrop
// moves the window, with the account view in a panel that does not.
import { t, useLang } from '@/shared/i18n';
import { Modal } from '@/shared/ui';
import { AccountView } from './AccountView';

export function AccountPanel({ open, onClose }: { open: boolean; onClose: () => void }) {
  useLang();
  return (
    <Modal open={open} title={t('account.menu')} label={t('account.menuTitle')} closeLabel={t('auth.close')} onClose={onClose} backdropMovesWindow>
      <AccountView />
    </Modal>
  );
}
