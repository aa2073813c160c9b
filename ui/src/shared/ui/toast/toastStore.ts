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

let counter = 0;

export const useToastStore = create<ToastState>()((set, get) => ({
  toasts: [],
  addToast: ({ type, title, message, duration }) => {
    counter += 1;
    const id = `toast-${counter}`;
    const toast: Toast = { id, type, message, duration: duration ?? defaultDuration(type) };
    if (title !== undefined) toast.title = title;
    set((state) => ({ toasts: [...state.toasts, toast] }));
    if (toast.duration > 0) setTimeout(() => get().dismissToast(id), toast.duration);
    return id;
  },
  dismissToast: (id) => set((state) => ({ toasts: state.toasts.filter((t) => t.id !== id) })),
  updateToast: (id, changes) =>
    set((state) => ({ toasts: state.toasts.map((t) => (t.id === id ? { ...t, ...changes } : t)) })),
  dismissAll: () => set({ toasts: [] }),
}));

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
