import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, expect, test, vi } from 'vitest';
import { installFakeBridge } from '@/shared/bridge/fakeBridge';
import { managed } from '../lib/testRecords';
import { useDragOut } from './useDragOut';

const bridge = installFakeBridge();
bridge.respond = (m) => (m.cmd === 'get_platform' ? 'windows' : null);
const stills = managed('night', { pluginType: 'POWERGRADE', installedFiles: ['/r/PG/kivotek_night/night.drx'] });

function Card() {
  const { released, dragHandlers } = useDragOut(stills);
  return (
    <div {...dragHandlers} data-released={released}>
      card
    </div>
  );
}

afterEach(() => vi.useRealTimers());

test('a drag that ends after its card is gone leaves no timer behind', async () => {
  vi.useFakeTimers();
  const view = render(<Card />);
  await act(async () => {
    await vi.advanceTimersByTimeAsync(0); // the platform answer
  });
  fireEvent.mouseDown(screen.getByText('card'), { button: 0, clientX: 10, clientY: 10 });
  await act(async () => {
    await vi.advanceTimersByTimeAsync(300); // held: armed
  });
  fireEvent.mouseMove(document, { clientX: 40, clientY: 40 });
  expect(bridge.sent.filter((m) => m.cmd === 'start_file_drag')).toHaveLength(1);
  view.unmount();
  await act(async () => {
    await vi.advanceTimersByTimeAsync(0); // the drag's answer arrives
  });
  expect(vi.getTimerCount()).toBe(0);
});
