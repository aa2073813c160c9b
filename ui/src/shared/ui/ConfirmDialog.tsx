import { useEffect, useId, useRef } from 'react';
import { Button } from './Button';
import { useModalLayer } from './useModalLayer';

export interface ConfirmDialogProps {
  open: boolean;
  title: string;
  message: string;
  confirmLabel?: string;
  cancelLabel?: string;
  variant?: 'default' | 'danger';
  dangerConfirmLabel?: string;
  onDangerConfirm?: () => void;
  onConfirm: () => void;
  onCancel: () => void;
}

export function ConfirmDialog({
  open,
  title,
  message,
  confirmLabel = 'Confirm',
  cancelLabel = 'Cancel',
  variant = 'default',
  dangerConfirmLabel,
  onDangerConfirm,
  onConfirm,
  onCancel,
}: ConfirmDialogProps) {
  const { layerRef, handleBackdropClick } = useModalLayer(open, onCancel);
  const confirmRef = useRef<HTMLButtonElement>(null);
  const titleId = useId();
  const messageId = useId();

  useEffect(() => {
    if (!open) return undefined;
    const timer = setTimeout(() => confirmRef.current?.focus(), 50);
    return () => clearTimeout(timer);
  }, [open]);

  if (!open) return null;
  return (
    <div
      ref={layerRef}
      onClick={handleBackdropClick}
      className="fixed inset-0 z-[8000] flex items-center justify-center bg-black/60 p-6 backdrop-blur-sm"
    >
      <div
        role="alertdialog"
        aria-modal="true"
        aria-labelledby={titleId}
        aria-describedby={messageId}
        className="w-full max-w-md rounded-2xl border border-white/10 bg-neutral-900/95 p-6 shadow-2xl shadow-black/60"
      >
        <h2 id={titleId} className="font-display text-lg font-semibold text-neutral-50">
          {title}
        </h2>
        <p id={messageId} className="mt-2 text-sm leading-relaxed text-neutral-300">
          {message}
        </p>
        <div className="mt-6 flex justify-end gap-2">
          <Button onClick={onCancel}>{cancelLabel}</Button>
          {dangerConfirmLabel && onDangerConfirm && (
            <Button variant="danger" onClick={onDangerConfirm}>
              {dangerConfirmLabel}
            </Button>
          )}
          <Button ref={confirmRef} variant={variant === 'danger' ? 'danger' : 'primary'} onClick={onConfirm}>
            {confirmLabel}
          </Button>
        </div>
      </div>
    </div>
  );
}
