import { LifeBuoy } from 'lucide-react';
import { t, useLang } from '@/shared/i18n';
import { EmptyState, Modal } from '@/shared/ui';

/** Help and diagnostics until the support report arrives. */
export function SupportOverlay({ open, onClose }: { open: boolean; onClose: () => void }) {
  useLang();
  return (
    <Modal open={open} title={t('support.title')} onClose={onClose}>
      <EmptyState icon={<LifeBuoy className="h-6 w-6" />} title={t('support.helpDiagnostics')} hint="Diagnostics and the support report are not available in this build yet." />
    </Modal>
  );
}
