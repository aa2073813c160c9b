import { useEffect } from 'react';
import { AlertTriangle, CheckCircle2, Info, Loader2, X, XCircle } from 'lucide-react';
import { t as text, useLang } from '@/shared/i18n';
import { useToastStore, type Toast, type ToastType } from './toastStore';

const ICONS: Record<Exclude<ToastType, 'loading'>, typeof Info> = {
  success: CheckCircle2,
  error: XCircle,
  info: Info,
  warning: AlertTriangle,
};
const ACCENTS: Record<ToastType, string> = {
  success: 'text-emerald-400',
  error: 'text-rose-400',
  info: 'text-sky-400',
  warning: 'text-amber-300',
  loading: 'text-neutral-300',
};

function ToastItem({ toast }: { toast: Toast }) {
  const dismiss = useToastStore((s) => s.dismissToast);
  const { id, type, duration } = toast;
  // Own timer, restarted when the toast changes kind or duration (a loading
  // toast turned into a success disappears after its new duration).
  useEffect(() => {
    const ms = duration ?? (type === 'loading' ? 0 : 4000);
    if (ms <= 0) return undefined;
    const timer = setTimeout(() => dismiss(id), ms);
    return () => clearTimeout(timer);
    // A repeat (a higher count) starts the time again.
  }, [id, duration, type, dismiss, toast.count]);

  const Icon = type === 'loading' ? Loader2 : ICONS[type];
  return (
    <div
      role="alert"
      aria-live={type === 'loading' ? 'polite' : 'assertive'}
      data-toast-type={type}
      className="pointer-events-auto flex w-80 items-start gap-3 rounded-xl border border-white/10 bg-neutral-900/90 px-4 py-3 text-sm text-neutral-100 shadow-2xl shadow-black/50 backdrop-blur-md"
    >
      <Icon className={`mt-0.5 h-4 w-4 shrink-0 ${ACCENTS[type]} ${type === 'loading' ? 'animate-spin' : ''}`} aria-hidden />
      <div className="min-w-0 flex-1">
        {toast.title && <p className="font-semibold">{toast.title}</p>}
        <p className="break-words text-neutral-300">{toast.message}</p>
        {(toast.count ?? 1) > 1 && (
          <p className="mt-1 text-xs text-neutral-500" data-testid="toast-count">
            {text('shell.toastCount').replace('{count}', String(toast.count))}
          </p>
        )}
      </div>
      {type !== 'loading' && (
        <button
          type="button"
          aria-label={text('shell.dismiss')}
          onClick={() => dismiss(id)}
          className="rounded-md p-0.5 text-neutral-500 transition hover:bg-white/10 hover:text-neutral-200"
        >
          <X className="h-4 w-4" aria-hidden />
        </button>
      )}
    </div>
  );
}

export function ToastViewport() {
  useLang();
  const toasts = useToastStore((s) => s.toasts);
  return (
    <section
      aria-label={text('shell.notifications')}
      className="pointer-events-none fixed right-5 bottom-5 z-[9000] flex flex-col items-end gap-2"
    >
      {toasts.map((t) => (
        <ToastItem key={t.id} toast={t} />
      ))}
    </section>
  );
}
