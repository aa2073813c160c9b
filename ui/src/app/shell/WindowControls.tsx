import { Copy, Minus, Square, X } from 'lucide-react';
import { quietly, windowOp } from '../../shared/bridge';
import { t, useLang } from '@/shared/i18n';

const BUTTON =
  'flex h-8 w-10 items-center justify-center rounded-md text-neutral-400 transition hover:bg-white/10 hover:text-white';

export function WindowControls({ maximized }: { maximized: boolean }) {
  useLang();
  return (
    <div className="flex items-center gap-0.5" data-no-drag-region="">
      <button type="button" aria-label={t('shell.minimize')} className={BUTTON} onClick={() => quietly(() => windowOp('minimize'))}>
        <Minus className="h-4 w-4" aria-hidden />
      </button>
      <button
        type="button"
        aria-label={t(maximized ? 'shell.restore' : 'shell.maximize')}
        className={BUTTON}
        onClick={() => quietly(() => windowOp('toggle_maximize'))}
      >
        {maximized ? <Copy className="h-3.5 w-3.5" aria-hidden /> : <Square className="h-3.5 w-3.5" aria-hidden />}
      </button>
      <button
        type="button"
        aria-label={t('shell.closeWindow')}
        className={`${BUTTON} hover:bg-rose-500/80`}
        onClick={() => quietly(() => windowOp('close'))}
      >
        <X className="h-4 w-4" aria-hidden />
      </button>
    </div>
  );
}
