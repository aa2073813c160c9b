import { Coffee } from 'lucide-react';
import { t, useLang } from '@/shared/i18n';
import { EmptyState, Modal } from '@/shared/ui';

/** The "buy a coffee" dialog until its payment details arrive. */
export function DonationDialog({ open, onClose }: { open: boolean; onClose: () => void }) {
  useLang();
  return (
    <Modal open={open} title={t('coffee.supportTitle')} onClose={onClose} width="max-w-md">
      <EmptyState icon={<Coffee className="h-6 w-6" />} title={t('coffee.notConnected')} hint={t('coffee.supportDesc')} />
    </Modal>
  );
}
