// Overlays whose content comes with later work: each opens and closes like
// the finished one and says plainly that it has nothing to show yet.
import { Coffee, LifeBuoy, LogIn, User } from 'lucide-react';
import { t, useLang } from '../../shared/i18n';
import { EmptyState } from '../../shared/ui';
import { OverlayPanel } from './OverlayPanel';

interface OverlayProps {
  open: boolean;
  onClose: () => void;
}

export function AccountOverlay({ open, onClose }: OverlayProps) {
  useLang();
  return (
    <OverlayPanel open={open} title={t('account.menu')} onClose={onClose}>
      <EmptyState icon={<User className="h-6 w-6" />} title={t('account.notSignedIn')} hint="Profile and security settings are not available in this build yet." />
    </OverlayPanel>
  );
}

export function SupportOverlay({ open, onClose }: OverlayProps) {
  useLang();
  return (
    <OverlayPanel open={open} title={t('support.title')} onClose={onClose}>
      <EmptyState icon={<LifeBuoy className="h-6 w-6" />} title={t('support.helpDiagnostics')} hint="Diagnostics and the support report are not available in this build yet." />
    </OverlayPanel>
  );
}

export function DonationDialog({ open, onClose }: OverlayProps) {
  useLang();
  return (
    <OverlayPanel open={open} title={t('coffee.supportTitle')} onClose={onClose} width="max-w-md">
      <EmptyState icon={<Coffee className="h-6 w-6" />} title={t('coffee.notConnected')} hint={t('coffee.supportDesc')} />
    </OverlayPanel>
  );
}

export function SignInDialog({ open, onClose }: OverlayProps) {
  useLang();
  return (
    <OverlayPanel open={open} title={t('auth.signIn')} onClose={onClose} width="max-w-md">
      <EmptyState icon={<LogIn className="h-6 w-6" />} title={t('auth.signIn')} hint="Signing in is not available in this build yet." />
    </OverlayPanel>
  );
}
