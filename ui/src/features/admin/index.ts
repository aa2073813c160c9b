// The admin console, shown in its popout. Loaded on demand: most users never open it.
export { AdminPopout } from './components/AdminPopout';
export type { AdminPreviewViews } from './content/previewViews';
