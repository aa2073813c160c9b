// An install runs in the window that started it, but every window's card
// shows it: the window running installs announces their phases, and the
// others show them until the phase ends (the manifest's announcement then
// brings the result). A question answered with "Download anyway" in the
// detail window thus shows its progress on the Market's card too.
import { useInstallStore } from './installStore';
import type { CatalogInstallState } from './installState';

export const INSTALL_PHASE_EVENT = 'sync:install-phase';

type Shown = Pick<CatalogInstallState, 'phase' | 'percent'>;
type Running = Record<string, Shown>;
interface Announcement {
  from: string;
  running: Running;
}

const RUNNING_PHASES = new Set<CatalogInstallState['phase']>(['downloading', 'verifying', 'installing']);
const thisWindow = `${Date.now().toString(36)}-${Math.random().toString(36).slice(2)}`;
// Plugins whose phase here is another window's install, by that window.
const shownFor = new Map<string, string>();

type InstallState = ReturnType<typeof useInstallStore.getState>;

/** This window's own running installs, as the other windows show them. */
function runningHere(statuses: Record<string, CatalogInstallState>): Running {
  const running: Running = {};
  for (const [id, status] of Object.entries(statuses)) {
    if (!RUNNING_PHASES.has(status.phase) || shownFor.has(id)) continue;
    running[id] = status.percent === undefined ? { phase: status.phase } : { phase: status.phase, percent: status.percent };
  }
  return running;
}

const isAnnouncement = (value: unknown): value is Announcement => {
  const a = value as Partial<Announcement> | null;
  return typeof a?.from === 'string' && typeof a.running === 'object' && a.running !== null;
};

/** Shows another window's running installs where this window is idle; drops those that ended. */
export function applyRunningElsewhere(payload: unknown): void {
  if (!isAnnouncement(payload) || payload.from === thisWindow) return;
  const statuses = useInstallStore.getState().catalogInstallStatus;
  const next = { ...statuses };
  let changed = false;
  for (const [id, from] of [...shownFor]) {
    if (from !== payload.from || id in payload.running) continue;
    shownFor.delete(id);
    next[id] = { phase: 'idle' };
    changed = true;
  }
  for (const [id, shown] of Object.entries(payload.running)) {
    if (!RUNNING_PHASES.has(shown.phase)) continue;
    const own = statuses[id]?.phase ?? 'idle';
    if (!shownFor.has(id) && own !== 'idle' && own !== 'confirm-large-download') continue;
    shownFor.set(id, payload.from);
    next[id] = { ...shown };
    changed = true;
  }
  if (changed) useInstallStore.setState({ catalogInstallStatus: next });
}

export const installPhaseSyncChannel = {
  event: INSTALL_PHASE_EVENT,
  watch: {
    store: useInstallStore,
    select: (s: InstallState) => runningHere(s.catalogInstallStatus),
    payload: (s: InstallState): Announcement => ({ from: thisWindow, running: runningHere(s.catalogInstallStatus) }),
  },
  onEvent: applyRunningElsewhere,
};
