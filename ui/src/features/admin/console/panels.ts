// The console's panels in side-bar order, each with its label's key.
import type { ComponentType } from 'react';
import { AuditLogPanel } from '../users/AuditLogPanel';
import { UsersPanel } from '../users/UsersPanel';
import { FunnelPanel } from '../overview/FunnelPanel';
import { OverviewPanel } from '../overview/OverviewPanel';
import { SettingsPanel } from '../overview/SettingsPanel';
import { PluginsPanel } from '../plugins/PluginsPanel';

export type AdminPanelId = 'overview' | 'content' | 'plugins' | 'users' | 'audit' | 'funnel' | 'settings';

export const ADMIN_PANELS: readonly { id: AdminPanelId; labelKey: string; view: ComponentType | null }[] = [
  { id: 'overview', labelKey: 'admin.nav.overview', view: OverviewPanel },
  // The content panel takes the frame's editing state; the frame renders it.
  { id: 'content', labelKey: 'admin.nav.content', view: null },
  { id: 'plugins', labelKey: 'admin.nav.plugins', view: PluginsPanel },
  { id: 'users', labelKey: 'admin.nav.users', view: UsersPanel },
  { id: 'audit', labelKey: 'admin.nav.audit', view: AuditLogPanel },
  { id: 'funnel', labelKey: 'admin.nav.funnel', view: FunnelPanel },
  { id: 'settings', labelKey: 'admin.nav.settings', view: SettingsPanel },
];
