import type { ReactNode } from 'react';
import { CloseButton } from './CloseButton';
import { useModalLayer } from './useModalLayer';
import { t, useLang } from '@/shared/i18n';

interface Props {
  open: boolean;
  title: string;
  onClose: () => void;
  children: ReactNode;
  width?: string;
  /** The dialog's accessible name when it differs from the title. */
  label?: string;
  /** The close button's label; "Close" by default. */
  closeLabel?: string;
  /** The backdrop moves the window (a drag region) instead of closing the card. */
  backdropMovesWindow?: boolean;
  /** The card's language when its texts are fixed in one language, whatever the interface's. */
  lang?: string;
  /** The title is the user's own words (a post's title), shown as written. */
  userTitle?: boolean;
}

/** A centred modal card over the window, closed by Escape, its button or the backdrop. */
export function Modal({ open, title, onClose, children, width = 'max-w-2xl', label, closeLabel, backdropMovesWindow = false, lang, userTitle = false }: Props) {
  useLang();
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
        lang={lang}
        aria-modal="true"
        aria-label={label ?? title}
        data-no-drag-region=""
        className={`flex max-h-full w-full ${width} flex-col overflow-hidden rounded-3xl border border-white/10 bg-neutral-900/95 shadow-2xl shadow-black/70`}
      >
        <header className="flex items-center justify-between border-b border-white/8 px-6 py-4">
          <h2 className="font-display text-lg font-semibold text-neutral-50" data-user-content={userTitle || undefined}>{title}</h2>
          <CloseButton label={closeLabel ?? t('common.close')} onClick={onClose} />
        </header>
        <div className="min-h-0 overflow-y-auto">{children}</div>
      </section>
    </div>
  );
}
