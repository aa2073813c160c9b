// The console's panels in side-bar order. Their labels are English in both
// interface languages.
import type { ComponentType } from 'react';
import { AuditLogPanel } from '../users/AuditLogPanel';
import { UsersPanel } from '../users/UsersPanel';
import { FunnelPanel } from '../overview/FunnelPanel';
import { OverviewPanel } from '../overview/OverviewPanel';
import { SettingsPanel } from '../overview/SettingsPanel';
import { PluginsPanel } from '../plugins/PluginsPanel';

export type AdminPanelId = 'overview' | 'content' | 'plugins' | 'users' | 'audit' | 'funnel' | 'settings';

export const ADMIN_PANELS: readonly { id: AdminPanelId; label: string; view: ComponentType | null }[] = [
  { id: 'overview', label: 'Overview', view: OverviewPanel },
  // The content panel takes the frame's editing state; the frame renders it.
  { id: 'content', label: 'Content', view: null },
  { id: 'plugins', label: 'Plugins', view: PluginsPanel },
  { id: 'users', label: 'Users', view: UsersPanel },
  { id: 'audit', label: 'Audit Log', view: AuditLogPanel },
  { id: 'funnel', label: 'Funnel', view: FunnelPanel },
  { id: 'settings', label: 'Settings', view: SettingsPanel },
];
