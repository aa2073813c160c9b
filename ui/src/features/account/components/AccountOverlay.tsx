import { User } from 'lucide-react';
import { t, useLang } from '@/shared/i18n';
import { EmptyState, Modal } from '@/shared/ui';

/** The account panel until profile and security arrive. */
export function AccountOverlay({ open, onClose }: { open: boolean; onClose: () => void }) {
  useLang();
  return (
    <Modal open={open} title={t('account.menu')} onClose={onClose}>
      <EmptyState icon={<User className="h-6 w-6" />} title={t('account.notSignedIn')} hint="Profile and security settings are not available in this build yet." />
    </Modal>
  );
}
