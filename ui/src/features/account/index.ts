// The account screens: the sign-in dialog (every window) and the account
// overlay of the main window.
export { AuthModal } from './components/AuthModal';
export { AccountPanel } from './components/AccountPanel';
