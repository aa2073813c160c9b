// The page's toasts. Each window has its own store; ids count from 1 per page.
import { create } from 'zustand';

export type ToastType = 'success' | 'error' | 'info' | 'warning' | 'loading';

export interface Toast {
  id: string;
  type: ToastType;
  title?: string;
  message: string;
  /** Milliseconds on screen; 0 keeps it until dismissed. */
  duration: number;
  /** How many times this failure came; more than one is shown as a count. */
  count?: number;
}

export interface NewToast {
  type: ToastType;
  title?: string;
  message: string;
  duration?: number;
}

interface ToastState {
  toasts: Toast[];
  addToast: (toast: NewToast) => string;
  dismissToast: (id: string) => void;
  updateToast: (id: string, changes: Partial<Omit<Toast, 'id'>>) => void;
  dismissAll: () => void;
}

function defaultDuration(type: ToastType): number {
  if (type === 'loading') return 0;
  return type === 'error' ? 8000 : 4000;
}

/** Error toasts on screen at once; a newer one sends the oldest away. */
export const MAX_ERROR_TOASTS = 3;

let counter = 0;
const timers = new Map<string, ReturnType<typeof setTimeout>>();

const sameFailure = (a: Toast, b: Pick<Toast, 'type' | 'title' | 'message'>) =>
  a.type === 'error' && b.type === 'error' && a.title === b.title && a.message === b.message;

/** The list with the oldest error toasts beyond the limit left out. */
function withinErrorLimit(toasts: Toast[]): Toast[] {
  const errors = toasts.filter((t) => t.type === 'error');
  if (errors.length <= MAX_ERROR_TOASTS) return toasts;
  const gone = new Set(errors.slice(0, errors.length - MAX_ERROR_TOASTS).map((t) => t.id));
  return toasts.filter((t) => !gone.has(t.id));
}

export const useToastStore = create<ToastState>()((set, get) => {
  const dismissLater = (toast: Toast) => {
    clearTimeout(timers.get(toast.id));
    timers.delete(toast.id);
    if (toast.duration > 0) timers.set(toast.id, setTimeout(() => get().dismissToast(toast.id), toast.duration));
  };
  return {
    toasts: [],
    addToast: ({ type, title, message, duration }) => {
      // A failure that is already on screen is counted there, and stays its full time again.
      const repeat = get().toasts.find((t) => sameFailure(t, { type, title, message }));
      if (repeat) {
        const counted = { ...repeat, count: (repeat.count ?? 1) + 1, duration: duration ?? repeat.duration };
        set((state) => ({ toasts: state.toasts.map((t) => (t.id === repeat.id ? counted : t)) }));
        dismissLater(counted);
        return repeat.id;
      }
      counter += 1;
      const id = `toast-${counter}`;
      const toast: Toast = { id, type, message, duration: duration ?? defaultDuration(type) };
      if (title !== undefined) toast.title = title;
      set((state) => ({ toasts: withinErrorLimit([...state.toasts, toast]) }));
      dismissLater(toast);
      return id;
    },
    dismissToast: (id) => {
      clearTimeout(timers.get(id));
      timers.delete(id);
      set((state) => ({ toasts: state.toasts.filter((t) => t.id !== id) }));
    },
    // A loading toast that turns into a failure already on screen joins its count.
    updateToast: (id, changes) => {
      const updated = get().toasts.find((t) => t.id === id);
      if (!updated) return;
      const next = { ...updated, ...changes };
      const repeat = get().toasts.find((t) => t.id !== id && sameFailure(t, next));
      if (repeat) {
        get().dismissToast(id);
        get().addToast({ type: next.type, title: next.title, message: next.message, duration: next.duration });
        return;
      }
      set((state) => ({ toasts: withinErrorLimit(state.toasts.map((t) => (t.id === id ? next : t))) }));
    },
    dismissAll: () => {
      for (const timer of timers.values()) clearTimeout(timer);
      timers.clear();
      set({ toasts: [] });
    },
  };
});

const add = (type: ToastType) => (message: string, title?: string) =>
  useToastStore.getState().addToast({ type, message, title });

/** Shortcuts for the common toast kinds. */
export const toast = {
  success: add('success'),
  error: add('error'),
  info: add('info'),
  warning: add('warning'),
  loading: (message: string, title?: string) =>
    useToastStore.getState().addToast({ type: 'loading', message, title, duration: 0 }),
};
