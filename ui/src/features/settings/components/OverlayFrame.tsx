import type { ReactNode } from 'react';
import { CloseButton, useModalLayer } from '../../../shared/ui';

interface Props {
  open: boolean;
  label: string;
  closeLabel: string;
  onClose: () => void;
  children: ReactNode;
  width?: string;
  /** The backdrop moves the window instead of closing the overlay. */
  backdropMovesWindow?: boolean;
}

/** A centred overlay card of the main window with its title and close button. */
export function OverlayFrame({ open, label, closeLabel, onClose, children, width = 'max-w-2xl', backdropMovesWindow }: Props) {
  const { layerRef, handleBackdropClick } = useModalLayer(open, onClose);
  if (!open) return null;
  return (
    <div
      ref={layerRef}
      onClick={backdropMovesWindow ? undefined : handleBackdropClick}
      className="fixed inset-0 z-[7000] flex items-center justify-center bg-black/55 p-8 backdrop-blur-sm"
      {...(backdropMovesWindow ? { 'data-drag-region': '' } : { 'data-no-drag-region': '' })}
    >
      <section
        role="dialog"
        aria-modal="true"
        aria-label={label}
        data-no-drag-region=""
        className={`flex max-h-full w-full ${width} flex-col overflow-hidden rounded-3xl border border-white/10 bg-neutral-900/95 shadow-2xl shadow-black/70`}
      >
        <header className="flex items-center justify-between border-b border-white/8 px-6 py-4">
          <h2 className="font-display text-lg font-semibold text-neutral-50">{label}</h2>
          <CloseButton label={closeLabel} onClick={onClose} />
        </header>
        <div className="min-h-0 overflow-y-auto">{children}</div>
      </section>
    </div>
  );
}

/** One titled card inside an overlay. */
export function Card({ title, hint, icon, action, children }: { title: string; hint?: string; icon?: ReactNode; action?: ReactNode; children: ReactNode }) {
  return (
    <section className="rounded-2xl border border-white/8 bg-white/[0.03] p-5">
      <div className="flex items-start justify-between gap-4">
        <div className="min-w-0">
          <h3 className="flex items-center gap-2 text-xs font-semibold tracking-[0.14em] text-neutral-400 uppercase">
            {icon}
            {title}
          </h3>
          {hint && <p className="mt-1 text-xs text-neutral-500">{hint}</p>}
        </div>
        {action}
      </div>
      <div className="mt-4 space-y-3">{children}</div>
    </section>
  );
}

/** A label on the left, its value or control on the right. */
export function Row({ label, children }: { label: ReactNode; children: ReactNode }) {
  return (
    <div className="flex min-h-8 items-center justify-between gap-4 text-sm">
      <span className="shrink-0 text-neutral-300">{label}</span>
      <span className="min-w-0 text-right text-neutral-100">{children}</span>
    </div>
  );
}
