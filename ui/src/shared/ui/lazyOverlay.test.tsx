import { describe, expect, it, vi } from 'vitest';
import { fireEvent, render, screen } from '@testing-library/react';
import { lazyOverlay, type OverlayProps } from './lazyOverlay';

function Screen({ open, onClose }: OverlayProps) {
  return open ? <button onClick={onClose}>the screen</button> : null;
}

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

describe('lazyOverlay', () => {
  it('fetches nothing until first opened, shows the backdrop while loading, then the screen', async () => {
    const pending = deferred<typeof Screen>();
    const load = vi.fn(() => pending.promise);
    const Lazy = lazyOverlay(load);
    const onClose = vi.fn();
    const { container, rerender } = render(<Lazy open={false} onClose={onClose} />);
    expect(load).not.toHaveBeenCalled();
    expect(container.innerHTML).toBe('');

    rerender(<Lazy open onClose={onClose} />);
    expect(load).toHaveBeenCalledTimes(1);
    expect(container.querySelector('[data-overlay-loading]')).not.toBeNull();
    // The loading backdrop closes like the overlay would.
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(onClose).toHaveBeenCalledTimes(1);

    pending.resolve(Screen);
    expect(await screen.findByText('the screen')).toBeTruthy();
    expect(container.querySelector('[data-overlay-loading]')).toBeNull();
    // Closed and opened again: the code is not fetched twice.
    rerender(<Lazy open={false} onClose={onClose} />);
    rerender(<Lazy open onClose={onClose} />);
    expect(screen.getByText('the screen')).toBeTruthy();
    expect(load).toHaveBeenCalledTimes(1);
  });

  it('says when the screen cannot load, and tries again on the next opening', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const load = vi.fn<() => Promise<typeof Screen>>().mockRejectedValueOnce(new Error('chunk missing')).mockResolvedValue(Screen);
    const Lazy = lazyOverlay(load);
    const { rerender } = render(<Lazy open onClose={() => undefined} />);
    expect((await screen.findByRole('alert')).textContent).toMatch(/could not be loaded.*chunk missing/);

    rerender(<Lazy open={false} onClose={() => undefined} />);
    expect(screen.queryByRole('alert')).toBeNull();
    rerender(<Lazy open onClose={() => undefined} />);
    expect(await screen.findByText('the screen')).toBeTruthy();
    expect(load).toHaveBeenCalledTimes(2);
  });

  it('preloads the code once, ahead of the first opening', async () => {
    const load = vi.fn(() => Promise.resolve(Screen));
    const Lazy = lazyOverlay(load);
    await Promise.all([Lazy.preload(), Lazy.preload()]);
    render(<Lazy open onClose={() => undefined} />);
    expect(await screen.findByText('the screen')).toBeTruthy();
    expect(load).toHaveBeenCalledTimes(1);
  });
});
