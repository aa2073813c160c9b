// Settings, support and updates: the overlays the shell mounts, the update
// prompt and the window's automatic update check.
export { SettingsOverlay } from './components/SettingsOverlay';
export { SupportOverlay } from './components/SupportOverlay';
export { DonationPanel } from './components/DonationPanel';
export { UpdatePrompt } from './components/UpdatePrompt';
export { useUpdateDialogStore } from './stores/updateDialogStore';
export { useAutomaticUpdateCheck } from './stores/useAutomaticUpdateCheck';
export { appVersion, checkForUpdate, installUpdate } from './api/updates';
