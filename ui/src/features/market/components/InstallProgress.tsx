import type { CatalogInstallState } from '@/domain/installs';
import { t } from '@/shared/i18n';

/**
 * The install phase under a card's buttons: a bar while downloading, a line
 * otherwise, in a slot of fixed height that every card keeps, so a phase or
 * a failure never changes the card's size (a long failure shows in full on
 * hover).
 */
export function InstallProgress({ status }: { status: CatalogInstallState }) {
  return <div className="mt-2 h-9">{phaseView(status)}</div>;
}

function phaseView(status: CatalogInstallState) {
  const { phase } = status;
  if (phase === 'idle' || phase === 'installed') return null;
  if (phase === 'failed') {
    const text = t('market.phaseFailed').replace('{message}', status.error ?? status.message ?? '');
    return (
      <p role="alert" title={text} className="line-clamp-2 text-xs leading-[1.125rem] text-rose-300">
        {text}
      </p>
    );
  }
  if (phase === 'confirm-large-download') return <p className="truncate text-xs text-amber-200">{t('market.largeWaiting')}</p>;
  const percent = phase === 'downloading' && typeof status.percent === 'number' ? Math.round(status.percent) : null;
  const text =
    phase === 'downloading'
      ? t('market.phaseDownloading').replace('{percent}', percent === null ? '' : `${percent}%`)
      : t(phase === 'verifying' ? 'market.phaseVerifying' : 'market.phaseInstalling');
  return (
    <div data-testid="install-progress">
      <div
        role="progressbar"
        aria-label={text}
        aria-valuemin={0}
        aria-valuemax={100}
        aria-valuenow={percent ?? undefined}
        className="h-1.5 overflow-hidden rounded-full bg-white/10"
      >
        <div
          className={`h-full rounded-full bg-amber-300 transition-[width] ${percent === null ? 'w-1/3 animate-pulse' : ''}`}
          style={percent === null ? undefined : { width: `${phase === 'downloading' ? percent : 100}%` }}
        />
      </div>
      <p className="mt-1 text-xs text-neutral-400">{text}</p>
    </div>
  );
}
