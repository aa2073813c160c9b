// Settings, support and updates: the overlays the shell mounts, the update
// prompt and the window's automatic update check. The three overlays are
// rarely opened: their code is fetched on their first opening.
import { lazyOverlay } from '@/shared/ui';

export const SettingsOverlay = lazyOverlay(() => import('./components/SettingsOverlay').then((m) => m.SettingsOverlay));
export const SupportOverlay = lazyOverlay(() => import('./components/SupportOverlay').then((m) => m.SupportOverlay));
export const DonationPanel = lazyOverlay(() => import('./components/DonationPanel').then((m) => m.DonationPanel));
export { UpdatePrompt } from './components/UpdatePrompt';
export { useUpdateDialogStore } from './stores/updateDialogStore';
export { useAutomaticUpdateCheck } from './stores/useAutomaticUpdateCheck';
export { appVersion, checkForUpdate, installUpdate } from './api/updates';
