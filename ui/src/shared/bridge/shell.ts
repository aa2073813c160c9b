// The shell's own services (window operations, events, dialogs) over the
// same bridge as the commands. Window operations and event sends are
// fire-and-forget for most callers; the *Quietly forms swallow their errors.
import { isDesktopMode, kivoGlobal, shellCall } from './nativeBridge';

/** The label of the window this page runs in ("main" outside the shell). */
export function currentWindowLabel(): string {
  return kivoGlobal()?.label ?? 'main';
}

export type WindowOp =
  | 'show'
  | 'hide'
  | 'set_focus'
  | 'close'
  | 'minimize'
  | 'toggle_maximize'
  | 'is_maximized'
  | 'is_fullscreen'
  | 'is_decorated'
  | 'start_dragging';

/** A window operation on `label` (default: this page's window). */
export function windowOp<T = unknown>(op: WindowOp, label = currentWindowLabel()): Promise<T> {
  return shellCall<T>(`window:${op}`, { label });
}

export function setWindowTitle(label: string, title: string): Promise<unknown> {
  return shellCall('window:set_title', { label, title });
}

export function setWindowEffects(label: string, effects: Record<string, unknown>): Promise<unknown> {
  return shellCall('window:set_effects', { label, ...effects });
}

/** Runs a shell operation and ignores its failure (and the browser's lack of one). */
export function quietly(run: () => Promise<unknown>): void {
  if (!isDesktopMode()) return;
  run().catch(() => undefined);
}

/** Labels of every open window of the program. */
export async function windowLabels(): Promise<string[]> {
  if (!isDesktopMode()) return [];
  return shellCall<string[]>('window:get_all_windows');
}

export interface NewWindowOptions {
  label: string;
  url: string;
  title: string;
  width: number;
  height: number;
  minWidth: number;
  minHeight: number;
  visible: boolean;
  transparent: boolean;
  decorations: boolean;
}

export function createWindow(options: NewWindowOptions): Promise<unknown> {
  return shellCall('webview:create_webview_window', { ...options });
}

/** Sends an event to every window (this one included). */
export function emitEvent(event: string, payload?: unknown): Promise<unknown> {
  if (!isDesktopMode()) return Promise.resolve(null);
  return shellCall('event:emit', { event, payload });
}

/** Listens for an event from any window or from the native side. */
export function listenEvent(event: string, callback: (payload: unknown) => void): () => void {
  const kivo = kivoGlobal();
  if (!kivo) return () => undefined;
  return kivo.listen(event, callback);
}

export interface OpenDialogOptions {
  directory: boolean;
  multiple: boolean;
  title: string;
  filters?: { name: string; extensions: string[] }[];
}

export function openDialog(options: OpenDialogOptions): Promise<string | string[] | null> {
  return shellCall<string | string[] | null>('dialog:open', { ...options });
}

export interface SaveDialogOptions {
  title: string;
  /** A bare file name, or a full path. */
  defaultPath?: string;
  filters?: { name: string; extensions: string[] }[];
}

/** The shell's save dialog: the chosen path, or null when cancelled. */
export function saveDialog(options: SaveDialogOptions): Promise<string | null> {
  return shellCall<string | null>('dialog:save', { ...options });
}

/** The application's own version (from the compiled configuration). */
export function appVersion(): Promise<string> {
  return shellCall<string>('app:version');
}

/** Opens an http, https or mailto address with the desktop's handler (outside our windows). */
export function openExternal(address: string): Promise<unknown> {
  return shellCall('shell:open', { path: address });
}
