// Settings and support: the settings panel and help and diagnostics.
export { SettingsOverlay } from './components/SettingsOverlay';
export { SupportOverlay } from './components/SupportOverlay';
