// A scripted stand-in for the shell's updater, for tests: what the release
// feed offers, the download events it plays, and what each call saw.
import type { UpdaterDownloadEvent } from '@/shared/bridge';
import type { PendingUpdate, UpdaterPort } from './updates';

export interface FakeUpdater extends UpdaterPort {
  /** The offered version (null: up to date) or the failure the check throws. */
  offer: { version: string; body: string | null } | null;
  checkFailure: unknown;
  /** Played during download-and-install, then `installFailure` is thrown when set. */
  events: UpdaterDownloadEvent[];
  installFailure: unknown;
  desktop: boolean;
  checks: number;
  installs: string[];
  relaunches: number;
  /** When set, the next check waits for release() before it answers. */
  hold(): void;
  release(): void;
}

export function createFakeUpdater(): FakeUpdater {
  let held: Promise<void> | null = null;
  let open: (() => void) | null = null;
  const fake: FakeUpdater = {
    offer: null,
    checkFailure: undefined,
    events: [],
    installFailure: undefined,
    desktop: true,
    checks: 0,
    installs: [],
    relaunches: 0,
    inDesktop: () => fake.desktop,
    async check(): Promise<PendingUpdate | null> {
      fake.checks += 1;
      if (held) await held;
      if (fake.checkFailure !== undefined) throw fake.checkFailure;
      const offer = fake.offer;
      if (!offer) return null;
      return {
        ...offer,
        async downloadAndInstall(onEvent) {
          fake.installs.push(offer.version);
          for (const event of fake.events) onEvent(event);
          if (fake.installFailure !== undefined) throw fake.installFailure;
        },
      };
    },
    async relaunch() {
      fake.relaunches += 1;
    },
    async version() {
      return '0.2.8';
    },
    hold() {
      held = new Promise((resolve) => {
        open = resolve;
      });
    },
    release() {
      open?.();
      held = null;
    },
  };
  return fake;
}
