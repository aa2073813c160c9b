// The native commands and events the KORVA+ panel uses, with the command
// table's exact argument keys. Every call refuses outside the desktop shell.
import { invokeNative, isDesktopMode, listenEvent } from '@/shared/bridge';
import type { NodeGroup, NodeLevel } from '../lib/groupModel';
import { syncRecord } from '../lib/groupModel';

export interface NodeQueryReply {
  nodes: Partial<Record<NodeLevel, [number, string][]>>;
  fuscript: boolean;
}

export interface ConflictReply {
  hotkey: string;
  conflict: boolean;
  resolve_functions: string[];
  is_windows: boolean;
}

export interface KorvaNative {
  queryNodes(): Promise<NodeQueryReply>;
  checkConnection(): Promise<{ status: string; connected: boolean }>;
  toggleNodes(toggles: [string, string][], enabled: boolean, batch: boolean): Promise<{ ok: number }>;
  syncGroups(groups: readonly NodeGroup[]): Promise<null>;
  listPresets(): Promise<string[]>;
  loadPreset(name: string): Promise<string>;
  savePreset(name: string, data: string): Promise<null>;
  deletePreset(name: string): Promise<null>;
  renamePreset(oldName: string, newName: string): Promise<null>;
  checkConflict(hotkey: string): Promise<ConflictReply>;
  getHotkeyEnabled(): Promise<boolean>;
  setHotkeyEnabled(enabled: boolean): Promise<boolean>;
  unregisteredHotkeys(): Promise<string[]>;
  checkSystemPermissions(): Promise<[boolean, boolean]>;
  openAccessibilitySettings(): Promise<null>;
  openInputMonitoringSettings(): Promise<null>;
}

export const korvaNative: KorvaNative = {
  queryNodes: () => invokeNative('query_nodes'),
  checkConnection: () => invokeNative('check_resolve_connection'),
  toggleNodes: (toggles, enabled, batch) =>
    invokeNative(batch ? 'batch_toggle_nodes' : 'toggle_nodes', { toggles, enabled }),
  syncGroups: (groups) => invokeNative('sync_groups', { groups: groups.map(syncRecord) }),
  listPresets: () => invokeNative('list_presets'),
  loadPreset: (name) => invokeNative('load_preset', { name }),
  savePreset: (name, data) => invokeNative('save_preset', { name, data }),
  deletePreset: (name) => invokeNative('delete_preset', { name }),
  renamePreset: (oldName, newName) => invokeNative('rename_preset', { oldName, newName }),
  checkConflict: (hotkey) => invokeNative('check_conflict', { hotkey }),
  getHotkeyEnabled: () => invokeNative('get_hotkey_enabled'),
  setHotkeyEnabled: (enabled) => invokeNative('set_hotkey_enabled', { enabled }),
  unregisteredHotkeys: () => invokeNative('get_unregistered_hotkeys'),
  checkSystemPermissions: () => invokeNative('check_system_permissions'),
  openAccessibilitySettings: () => invokeNative('open_accessibility_settings'),
  openInputMonitoringSettings: () => invokeNative('open_input_monitoring_settings'),
};

/** Events from the native side; each listener returns its remover. */
export const korvaEvents = {
  GLOBAL_HOTKEY: 'global-hotkey',
  HOTKEY_MUTED: 'hotkey-muted',
  GROUPS_CHANGED: 'groups-changed',
  HOTKEY_ENABLED_CHANGED: 'hotkey-enabled-changed',
  HOTKEYS_UNREGISTERED: 'hotkeys-unregistered',
} as const;

export function onNativeEvent(event: string, callback: (payload: unknown) => void): () => void {
  return listenEvent(event, callback);
}

export { isDesktopMode };

/**
 * What a rejected native call said, for the panel's log and its error lines:
 * never empty-handed, unlike the shared `errorText`, which falls back to a
 * text of the caller's choosing.
 */
export function rejectionText(error: unknown): string {
  if (error instanceof Error) return error.message;
  return String(error);
}
