import { LogIn } from 'lucide-react';
import { t, useLang } from '@/shared/i18n';
import { EmptyState, Modal } from '@/shared/ui';

/** The sign-in dialog until the account forms arrive. */
export function SignInDialog({ open, onClose }: { open: boolean; onClose: () => void }) {
  useLang();
  return (
    <Modal open={open} title={t('auth.signIn')} onClose={onClose} width="max-w-md">
      <EmptyState icon={<LogIn className="h-6 w-6" />} title={t('auth.signIn')} hint="Signing in is not available in this build yet." />
    </Modal>
  );
}
