import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, expect, test, vi } from 'vitest';
import { installFakeBridge } from '@/shared/bridge/fakeBridge';
import type { InstallationRecord } from '../manifestModel';
import { useDragOut } from './useDragOut';

const bridge = installFakeBridge();
bridge.respond = (m) => (m.cmd === 'get_platform' ? 'windows' : null);
const stills: InstallationRecord = {
  pluginId: 'night',
  pluginName: 'night',
  pluginType: 'POWERGRADE',
  version: '1.0.0',
  hostApp: 'davinci-resolve',
  installedAt: '2025-01-01T00:00:00.000Z',
  installRoot: '/r/PG',
  installFolder: '/r/PG/kivotek_night',
  kivoManagedFolder: '/r/PG/kivotek_night',
  installedFiles: ['/r/PG/kivotek_night/night.drx'],
  status: 'installed',
  installStrategy: 'copy-files',
};

function Card() {
  const { released, dragHandlers } = useDragOut(stills);
  return (
    <div {...dragHandlers} data-released={released}>
      card
    </div>
  );
}

afterEach(() => vi.useRealTimers());

test.each([
  ['a drag that ends after its card is gone', true],
  ['a card that goes while its release timer runs', false],
])('%s leaves no timer behind', async (_name, goneBeforeAnswer) => {
  vi.useFakeTimers();
  const view = render(<Card />);
  await act(async () => {
    await vi.advanceTimersByTimeAsync(0); // the platform answer
  });
  fireEvent.mouseDown(screen.getByText('card'), { button: 0, clientX: 10, clientY: 10 });
  await act(async () => {
    await vi.advanceTimersByTimeAsync(300); // held: armed
  });
  const drags = () => bridge.sent.filter((m) => m.cmd === 'start_file_drag').length;
  const before = drags();
  fireEvent.mouseMove(document, { clientX: 40, clientY: 40 });
  expect(drags()).toBe(before + 1);
  if (goneBeforeAnswer) view.unmount();
  await act(async () => {
    await vi.advanceTimersByTimeAsync(0); // the drag's answer arrives
  });
  if (!goneBeforeAnswer) {
    expect(screen.getByText('card').dataset.released).toBe('true');
    view.unmount();
  }
  expect(vi.getTimerCount()).toBe(0);
});
