// The update prompt: the offer, the download's progress, or why it failed.
import { Download } from 'lucide-react';
import { t, useLang } from '@/shared/i18n';
import { Button, useModalLayer } from '@/shared/ui';
import { useUpdateDialogStore } from '../stores/updateDialogStore';

export function UpdatePrompt() {
  useLang();
  const dialog = useUpdateDialogStore((s) => s.dialog);
  const install = useUpdateDialogStore((s) => s.install);
  const dismiss = useUpdateDialogStore((s) => s.dismiss);
  const open = dialog.phase === 'prompt' || dialog.phase === 'downloading' || dialog.phase === 'error';
  const { layerRef, handleBackdropClick } = useModalLayer(open, dismiss);
  if (!open) return null;

  const title =
    dialog.phase === 'prompt'
      ? t('updates.availableTitle')
      : dialog.phase === 'downloading'
        ? t('updates.downloadingTitle')
        : t('updates.failedTitle');

  return (
    <div
      ref={layerRef}
      onClick={handleBackdropClick}
      data-no-drag-region=""
      className="fixed inset-0 z-[7500] flex items-center justify-center bg-black/55 p-8 backdrop-blur-sm"
    >
      <section
        role="dialog"
        aria-modal="true"
        aria-label={title}
        data-update-phase={dialog.phase}
        className="w-full max-w-md rounded-3xl border border-white/10 bg-neutral-900/95 p-6 shadow-2xl shadow-black/70"
      >
        <h2 className="flex items-center gap-2 font-display text-lg font-semibold text-neutral-50">
          <Download className="h-5 w-5 text-amber-300" aria-hidden />
          {title}
        </h2>

        {dialog.phase === 'prompt' && (
          <>
            <p className="mt-3 text-sm text-neutral-300">{t('updates.readyToInstall').replace('{version}', dialog.version)}</p>
            {dialog.notes && (
              <div
                aria-label={t('updates.notes')}
                className="mt-4 max-h-48 overflow-y-auto rounded-xl border border-white/8 bg-black/30 p-3 text-xs leading-relaxed whitespace-pre-wrap text-neutral-300"
              >
                {dialog.notes}
              </div>
            )}
            <div className="mt-6 flex justify-end gap-3">
              <Button onClick={dismiss}>{t('updates.later')}</Button>
              <Button variant="primary" onClick={() => void install()}>
                {t('updates.downloadRestart')}
              </Button>
            </div>
          </>
        )}

        {dialog.phase === 'downloading' && (
          <>
            <div
              role="progressbar"
              aria-valuemin={0}
              aria-valuemax={100}
              aria-valuenow={dialog.percent}
              className="mt-5 h-2 overflow-hidden rounded-full bg-white/10"
            >
              <div className="h-full rounded-full bg-amber-300 transition-[width]" style={{ width: `${dialog.percent}%` }} />
            </div>
            <p className="mt-3 text-sm text-neutral-300">{t('updates.downloadingText').replace('{percent}', String(dialog.percent))}</p>
          </>
        )}

        {dialog.phase === 'error' && (
          <>
            <p role="alert" className="mt-3 text-sm break-words text-rose-300">
              {dialog.reason}
            </p>
            <div className="mt-6 flex justify-end">
              <Button onClick={dismiss}>{t('updates.close')}</Button>
            </div>
          </>
        )}
      </section>
    </div>
  );
}
