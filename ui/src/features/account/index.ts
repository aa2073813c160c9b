// The account: sign-in, the account panel and the donation dialog.
export { AccountOverlay } from './components/AccountOverlay';
export { DonationDialog } from './components/DonationDialog';
export { SignInDialog } from './components/SignInDialog';
