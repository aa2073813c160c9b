import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, fireEvent, render, screen } from '@testing-library/react';
import { toast, useToastStore } from './toastStore';
import { ToastViewport } from './ToastViewport';

describe('toasts', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    useToastStore.getState().dismissAll();
  });
  afterEach(() => vi.useRealTimers());

  it('numbers ids per page and picks the default duration by type', () => {
    const add = useToastStore.getState().addToast;
    const a = add({ type: 'info', message: 'a' });
    const b = add({ type: 'error', message: 'b' });
    const c = add({ type: 'loading', message: 'c' });
    expect(Number(b.slice(6))).toBe(Number(a.slice(6)) + 1);
    expect(a).toMatch(/^toast-\d+$/);
    expect(useToastStore.getState().toasts.map((t) => t.duration)).toEqual([4000, 8000, 0]);
    expect(useToastStore.getState().toasts.find((t) => t.id === c)?.title).toBeUndefined();
  });

  it('an error toast leaves after 8 s; a loading toast stays', () => {
    toast.error('broken');
    toast.loading('working', 'Busy');
    vi.advanceTimersByTime(7999);
    expect(useToastStore.getState().toasts).toHaveLength(2);
    vi.advanceTimersByTime(1);
    expect(useToastStore.getState().toasts.map((t) => t.type)).toEqual(['loading']);
    vi.advanceTimersByTime(60_000);
    expect(useToastStore.getState().toasts).toHaveLength(1);
  });

  it('a loading toast updated into a success leaves after its new duration', () => {
    render(<ToastViewport />);
    let id = '';
    act(() => {
      id = toast.loading('Installing', 'Film');
    });
    expect(screen.queryByLabelText('Dismiss')).toBeNull();
    expect(screen.getByRole('alert').getAttribute('aria-live')).toBe('polite');
    act(() => useToastStore.getState().updateToast(id, { type: 'success', message: 'Done', duration: 3000 }));
    expect(screen.getByRole('alert').getAttribute('aria-live')).toBe('assertive');
    act(() => vi.advanceTimersByTime(2999));
    expect(screen.queryByText('Done')).not.toBeNull();
    act(() => vi.advanceTimersByTime(1));
    expect(screen.queryByText('Done')).toBeNull();
  });

  it('lists toasts in order and dismisses by button', () => {
    render(<ToastViewport />);
    act(() => {
      toast.info('first');
      toast.warning('second', 'Heads up');
    });
    const region = screen.getByLabelText('Notifications');
    expect(region.textContent).toMatch(/first.*Heads up.*second/);
    fireEvent.click(screen.getAllByLabelText('Dismiss')[0]);
    expect(screen.queryByText('first')).toBeNull();
  });

  it('folds a repeated failure into one toast with a count, keeps at most three failures, and times a repeat afresh', () => {
    render(<ToastViewport />);
    act(() => {
      toast.error('Network down');
      vi.advanceTimersByTime(5000);
      toast.error('Network down');
      toast.info('Network down');
    });
    expect(screen.getAllByText('Network down')).toHaveLength(2);
    expect(screen.getByTestId('toast-count').textContent).toBe('2 times');
    // The repeat's full 8 s, not what was left of the first one's.
    act(() => vi.advanceTimersByTime(7999));
    expect(screen.queryByTestId('toast-count')).not.toBeNull();
    act(() => vi.advanceTimersByTime(1));
    expect(screen.queryByTestId('toast-count')).toBeNull();

    // A loading toast that ends in a failure already shown joins its count.
    act(() => {
      toast.error('Install failed');
      const id = toast.loading('Installing');
      useToastStore.getState().updateToast(id, { type: 'error', message: 'Install failed', duration: 6000 });
    });
    expect(screen.getAllByText('Install failed')).toHaveLength(1);
    expect(screen.getByTestId('toast-count').textContent).toBe('2 times');

    act(() => {
      for (const n of [1, 2, 3]) toast.error(`failure ${n}`);
    });
    expect(useToastStore.getState().toasts.filter((t) => t.type === 'error').map((t) => t.message)).toEqual(['failure 1', 'failure 2', 'failure 3']);
    expect(screen.queryByText('Install failed')).toBeNull();
  });
});
