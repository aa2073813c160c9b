import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { ConfirmDialog } from './ConfirmDialog';
import { ContextMenu, clampMenuPosition } from './ContextMenu';
import { SurfaceErrorBoundary } from './SurfaceErrorBoundary';
import { useModalLayer } from './useModalLayer';

function Layer({ onClose }: { onClose: () => void }) {
  const [open, setOpen] = useState(true);
  const { layerRef, handleBackdropClick } = useModalLayer(open, onClose);
  return (
    <>
      <button onClick={() => setOpen(true)}>opener</button>
      {open && (
        <div data-testid="backdrop" ref={layerRef} onClick={handleBackdropClick}>
          <div data-testid="card">
            <button>first</button>
            <button disabled>off</button>
            <input aria-label="middle" />
            <button onClick={() => setOpen(false)}>last</button>
          </div>
        </div>
      )}
    </>
  );
}

describe('useModalLayer', () => {
  beforeEach(() => vi.useFakeTimers({ toFake: ['requestAnimationFrame', 'setTimeout'] }));
  afterEach(() => vi.useRealTimers());

  it('moves focus in, wraps Tab both ways, and returns focus on close', () => {
    const onClose = vi.fn();
    const outside = document.createElement('button');
    document.body.append(outside);
    outside.focus();
    render(<Layer onClose={onClose} />);
    act(() => vi.advanceTimersToNextFrame());
    expect(document.activeElement?.textContent).toBe('first');
    fireEvent.keyDown(document, { key: 'Tab', shiftKey: true });
    expect(document.activeElement?.textContent).toBe('last');
    fireEvent.keyDown(document, { key: 'Tab' });
    expect(document.activeElement?.textContent).toBe('first');
    fireEvent.click(screen.getByText('last'));
    expect(document.activeElement).toBe(outside);
    outside.remove();
  });

  it('keeps a focus already placed inside the layer when its first frame comes late', () => {
    render(<Layer onClose={() => {}} />);
    screen.getByLabelText('middle').focus();
    act(() => vi.advanceTimersToNextFrame());
    expect(document.activeElement).toBe(screen.getByLabelText('middle'));
  });

  it('closes on Escape and only on a click that starts and ends on the backdrop', () => {
    const onClose = vi.fn();
    render(<Layer onClose={onClose} />);
    const backdrop = screen.getByTestId('backdrop');
    fireEvent.mouseDown(screen.getByTestId('card'));
    fireEvent.click(backdrop);
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.mouseDown(backdrop);
    fireEvent.click(backdrop);
    expect(onClose).toHaveBeenCalledTimes(1);
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(onClose).toHaveBeenCalledTimes(2);
  });
});

describe('ConfirmDialog', () => {
  beforeEach(() => vi.useFakeTimers({ toFake: ['requestAnimationFrame', 'setTimeout'] }));
  afterEach(() => vi.useRealTimers());

  const base = { open: true, title: 'Remove?', message: 'Gone for good', onConfirm: () => {}, onCancel: () => {} };

  it('orders cancel, extra danger, confirm and focuses confirm after 50 ms', () => {
    render(<ConfirmDialog {...base} dangerConfirmLabel="Delete all" onDangerConfirm={() => {}} variant="danger" />);
    const dialog = screen.getByRole('alertdialog');
    expect(dialog.getAttribute('aria-modal')).toBe('true');
    expect(screen.getAllByRole('button').map((b) => b.textContent)).toEqual(['Cancel', 'Delete all', 'Confirm']);
    act(() => vi.advanceTimersByTime(50));
    expect(document.activeElement?.textContent).toBe('Confirm');
  });

  it('shows the extra button only with both its label and handler; Escape cancels', () => {
    const onCancel = vi.fn();
    render(<ConfirmDialog {...base} onCancel={onCancel} dangerConfirmLabel="Delete all" confirmLabel="Yes" cancelLabel="No" />);
    expect(screen.getAllByRole('button').map((b) => b.textContent)).toEqual(['No', 'Yes']);
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(onCancel).toHaveBeenCalled();
  });
});

describe('ContextMenu', () => {
  it.each([
    ['5 items 50 px from the bottom-right', { x: 950, y: 750 }, 5, { width: 1000, height: 800 }, { x: 792, y: 628 }],
    ['room to spare', { x: 100, y: 100 }, 3, { width: 1000, height: 800 }, { x: 100, y: 100 }],
    ['a window narrower than the menu', { x: 100, y: 10 }, 1, { width: 150, height: 800 }, { x: 8, y: 10 }],
  ])('clamps %s', (_name, position, count, viewport, expected) => {
    expect(clampMenuPosition(position, count, viewport)).toEqual(expected);
  });

  it('runs a chosen item then closes; disabled items do nothing; right-click outside closes', () => {
    const onClose = vi.fn();
    const chosen = vi.fn();
    const blocked = vi.fn();
    render(
      <ContextMenu
        position={{ x: 10, y: 10 }}
        onClose={onClose}
        items={[
          { id: 'a', label: 'Open', onClick: chosen },
          { id: 's', label: '', separator: true },
          { id: 'b', label: 'Locked', disabled: true, onClick: blocked },
        ]}
      />,
    );
    expect(screen.getAllByRole('menuitem')).toHaveLength(2);
    fireEvent.click(screen.getByText('Locked'));
    expect(blocked).not.toHaveBeenCalled();
    fireEvent.click(screen.getByText('Open'));
    expect(chosen).toHaveBeenCalled();
    expect(onClose).toHaveBeenCalledTimes(1);
    const backdrop = screen.getByTestId('context-menu-backdrop');
    expect(fireEvent.contextMenu(backdrop)).toBe(false);
    expect(onClose).toHaveBeenCalledTimes(2);
  });
});

describe('SurfaceErrorBoundary', () => {
  it('contains a crash, names the surface and renders again on Reload', () => {
    const quiet = vi.spyOn(console, 'error').mockImplementation(() => {});
    let broken = true;
    function Flaky() {
      if (broken) throw new Error('bad data');
      return <p>fine</p>;
    }
    render(
      <>
        <SurfaceErrorBoundary name="Market">
          <Flaky />
        </SurfaceErrorBoundary>
        <SurfaceErrorBoundary>
          <Thrower />
        </SurfaceErrorBoundary>
      </>,
    );
    expect(screen.getByRole('heading', { name: 'Market crashed' })).toBeTruthy();
    expect(screen.getByText('bad data')).toBeTruthy();
    expect(screen.getByRole('heading', { name: 'Surface crashed' })).toBeTruthy();
    expect(screen.getByText('An unexpected error occurred.')).toBeTruthy();
    broken = false;
    fireEvent.click(screen.getAllByText('Reload')[0]);
    expect(screen.getByText('fine')).toBeTruthy();
    quiet.mockRestore();
  });
});

function Thrower(): never {
  throw new Error('');
}
