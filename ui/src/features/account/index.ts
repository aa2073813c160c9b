// The account: sign-in and the account panel.
export { AccountOverlay } from './components/AccountOverlay';
export { SignInDialog } from './components/SignInDialog';
