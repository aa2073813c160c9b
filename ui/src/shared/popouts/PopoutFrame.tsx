import type { ReactNode } from 'react';
import { quietly, windowOp } from '@/shared/bridge';
import { t, useLang } from '@/shared/i18n';
import { CloseButton } from '@/shared/ui';
import { DRAG_REGION, NO_DRAG_REGION } from '@/shared/window';

export function closeThisWindow(): void {
  quietly(() => windowOp('close'));
}

/**
 * A popout's frame: a drag strip along the top with its kicker and close
 * button; `ownClose` for content that carries its own close button.
 */
export function PopoutFrame({ kicker, ownClose = false, children }: { kicker: string; ownClose?: boolean; children: ReactNode }) {
  useLang();
  return (
    <div className="flex h-full flex-col text-neutral-100">
      <div {...DRAG_REGION} className="flex h-12 shrink-0 items-center justify-between border-b border-white/6 px-5 select-none">
        <span className="text-[11px] font-semibold tracking-[0.2em] text-neutral-500 uppercase">{kicker}</span>
        {!ownClose && <CloseButton label={t('common.close')} onClick={closeThisWindow} />}
      </div>
      <div {...NO_DRAG_REGION} className="min-h-0 flex-1 overflow-y-auto">
        {children}
      </div>
    </div>
  );
}
