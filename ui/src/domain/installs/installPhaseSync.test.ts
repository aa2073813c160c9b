import { beforeEach, describe, expect, it } from 'vitest';
import { applyRunningElsewhere, installPhaseSyncChannel } from './installPhaseSync';
import { useInstallStore } from './installStore';

const status = (id: string) => useInstallStore.getState().catalogInstallStatus[id];
const announce = (from: string, running: Record<string, object>) => applyRunningElsewhere({ from, running });

beforeEach(() => useInstallStore.setState({ catalogInstallStatus: {} }));

describe("another window's install", () => {
  it('shows on an idle or waiting card until it ends there, and never over an install of this window', () => {
    useInstallStore.setState({
      catalogInstallStatus: { look: { phase: 'confirm-large-download', sizeBytes: 1 }, mine: { phase: 'installing' } },
    });
    announce('detail', { look: { phase: 'downloading', percent: 40 }, mine: { phase: 'downloading' } });
    expect(status('look')).toEqual({ phase: 'downloading', percent: 40 });
    expect(status('mine')).toEqual({ phase: 'installing' });
    // What is shown from elsewhere is not announced again as this window's own.
    const select = installPhaseSyncChannel.watch.select;
    expect(select(useInstallStore.getState())).toEqual({ mine: { phase: 'installing' } });

    announce('detail', { look: { phase: 'installing' } });
    expect(status('look')).toEqual({ phase: 'installing' });
    announce('other', {});
    expect(status('look')).toEqual({ phase: 'installing' });
    announce('detail', {});
    expect(status('look')).toEqual({ phase: 'idle' });
  });

  it('ignores a malformed announcement', () => {
    for (const payload of [null, 'x', { from: 1, running: {} }, { from: 'a' }]) applyRunningElsewhere(payload);
    expect(useInstallStore.getState().catalogInstallStatus).toEqual({});
  });
});
