// The shell's self-updater and relaunch (docs/ipc.md, updater:* and
// process:restart). The check answers null when up to date; the install
// streams its download events to this window as "updater-download".
import { kivoGlobal, shellCall } from './nativeBridge';

export interface ShellUpdate {
  version: string;
  currentVersion: string;
  body: string | null;
  date: string | null;
}

export type UpdaterDownloadEvent =
  | { event: 'Started'; data: { contentLength: number | null } }
  | { event: 'Progress'; data: { chunkLength: number } }
  | { event: 'Finished' };

const DOWNLOAD_EVENT = 'updater-download';

export function updaterCheck(): Promise<ShellUpdate | null> {
  return shellCall<ShellUpdate | null>('updater:check');
}

/**
 * Downloads, verifies and installs `version` (the one the last check
 * offered); resolves once the program file is the new version.
 */
export async function updaterDownloadAndInstall(
  version: string,
  onEvent: (event: UpdaterDownloadEvent) => void,
): Promise<void> {
  const unlisten = kivoGlobal()?.listen(DOWNLOAD_EVENT, (payload) => onEvent(payload as UpdaterDownloadEvent));
  try {
    await shellCall('updater:download_and_install', { version });
  } finally {
    unlisten?.();
  }
}

/** Starts the program again from its program file and ends this one. */
export function relaunchApp(): Promise<unknown> {
  return shellCall('process:restart');
}
