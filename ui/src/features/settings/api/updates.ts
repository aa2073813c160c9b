// The update check and install over the desktop shell's updater. The check
// runs once at a time per page (a second caller shares the running check's
// result) and, unless forced, at most once every ten minutes. Both need a
// signed-in user; the shell verifies the download's signature before it
// replaces anything.
import { getAuthHeader } from '@/shared/api';
import {
  appVersion as shellAppVersion,
  isDesktopMode,
  relaunchApp,
  updaterCheck,
  updaterDownloadAndInstall,
  type UpdaterDownloadEvent,
} from '@/shared/bridge';
import { t } from '@/shared/i18n';

export type UpdateCheckResult =
  | { status: 'up-to-date' }
  | { status: 'available'; update: { version: string; notes: string | null } }
  | { status: 'error'; reason: string; code?: string };

export type InstallResult = { status: 'success' } | { status: 'error'; reason: string; code?: string };

export const NOT_SIGNED_IN = 'NOT_SIGNED_IN';
const CHECK_INTERVAL_MS = 600_000;

/** An update the updater offers, with its download-and-install operation. */
export interface PendingUpdate {
  version: string;
  body: string | null;
  downloadAndInstall(onEvent: (event: UpdaterDownloadEvent) => void): Promise<void>;
}

/** What the update flow needs of the platform; tests put a fake in its place. */
export interface UpdaterPort {
  inDesktop(): boolean;
  check(): Promise<PendingUpdate | null>;
  relaunch(): Promise<unknown>;
  version(): Promise<string>;
}

const shellUpdater: UpdaterPort = {
  inDesktop: isDesktopMode,
  async check() {
    const found = await updaterCheck();
    if (!found) return null;
    return {
      version: found.version,
      body: found.body ?? null,
      downloadAndInstall: (onEvent) => updaterDownloadAndInstall(found.version, onEvent),
    };
  },
  relaunch: relaunchApp,
  version: shellAppVersion,
};

let port: UpdaterPort = shellUpdater;
let inFlight: Promise<UpdateCheckResult> | null = null;
let lastCheckAt = 0;

/** Puts `next` in the shell updater's place; returns the undo. For tests. */
export function setUpdaterPort(next: UpdaterPort): () => void {
  const previous = port;
  port = next;
  return () => {
    port = previous;
  };
}

/** Forgets the running check and the last check's time. For tests. */
export function resetUpdateCheckState(): void {
  inFlight = null;
  lastCheckAt = 0;
}

// A thrown value's message: the bridge rejects with plain text.
function messageOf(error: unknown): string {
  if (error instanceof Error) return error.message;
  if (typeof error === 'string') return error;
  const message = (error as { message?: unknown } | null)?.message;
  return typeof message === 'string' ? message : '';
}

// The updater's own failure text is passed on as it came.
const checkFailed = (reason: string) => t('updates.checkFailed').replace('{reason}', reason);

async function runCheck(): Promise<UpdateCheckResult> {
  try {
    const update = await port.check();
    if (!update) return { status: 'up-to-date' };
    return { status: 'available', update: { version: update.version, notes: update.body ?? null } };
  } catch (error) {
    return { status: 'error', reason: checkFailed(messageOf(error) || t('updates.noResponse')) };
  } finally {
    lastCheckAt = Date.now();
  }
}

export function checkForUpdate(forced = false): Promise<UpdateCheckResult> {
  if (!port.inDesktop()) {
    return Promise.resolve({ status: 'error', reason: checkFailed(t('updates.notInDesktop')) });
  }
  if (inFlight) return inFlight;
  if (!forced && Date.now() - lastCheckAt < CHECK_INTERVAL_MS) return Promise.resolve({ status: 'up-to-date' });
  if (!getAuthHeader()) {
    return Promise.resolve({ status: 'error', reason: checkFailed(t('updates.signInRequired')), code: NOT_SIGNED_IN });
  }
  const run = runCheck();
  inFlight = run;
  void run.then(() => {
    if (inFlight === run) inFlight = null;
  });
  return run;
}

function installFailure(error: unknown): string {
  if (error instanceof Error) return `${error.message} [${error.name}]`;
  return String(error);
}

/**
 * Installs the prompted `version`: asks the updater again, downloads with
 * progress in percent (when the size is known) and relaunches. Success ends
 * the page; the result only matters when something failed.
 */
export async function installUpdate(version: string, onPercent: (percent: number) => void): Promise<InstallResult> {
  if (!port.inDesktop()) return { status: 'error', reason: t('updates.installNotInDesktop') };
  if (!getAuthHeader()) return { status: 'error', reason: t('updates.blocked').replace('{reason}', t('updates.signInRequired')), code: NOT_SIGNED_IN };
  try {
    const update = await port.check();
    if (!update || update.version !== version) return { status: 'error', reason: t('updates.noLongerAvailable') };
    let total = 0;
    let downloaded = 0;
    await update.downloadAndInstall((event) => {
      if (event.event === 'Started') {
        total = event.data.contentLength ?? 0;
      } else if (event.event === 'Progress') {
        downloaded += event.data.chunkLength;
        if (total > 0) onPercent(Math.min(100, Math.max(0, Math.round((downloaded / total) * 100))));
      }
    });
    await port.relaunch();
    return { status: 'success' };
  } catch (error) {
    return { status: 'error', reason: installFailure(error) };
  }
}

/** The application's version: "dev" outside the desktop app, "unknown" when the shell cannot tell. */
export async function appVersion(): Promise<string> {
  if (!port.inDesktop()) return 'dev';
  try {
    const version = await port.version();
    return typeof version === 'string' && version !== '' ? version : 'unknown';
  } catch {
    return 'unknown';
  }
}
