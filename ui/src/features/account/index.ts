// The account screens: the sign-in dialog (every window) and the account
// overlay of the main window, whose code is fetched on its first opening.
import { lazyOverlay } from '@/shared/ui';

export { AuthModal } from './components/AuthModal';
export const AccountPanel = lazyOverlay(() => import('./components/AccountPanel').then((m) => m.AccountPanel));
