// The main window's tabs, in the order of the tab bar.
export type TabId = 'hub' | 'market' | 'installed' | 'node';

export const TABS: { id: TabId; labelKey: string }[] = [
  { id: 'hub', labelKey: 'topbar.hub' },
  { id: 'market', labelKey: 'topbar.market' },
  { id: 'installed', labelKey: 'topbar.manager' },
  { id: 'node', labelKey: 'topbar.node' },
];

export type OverlayId = 'none' | 'account' | 'settings' | 'support';
