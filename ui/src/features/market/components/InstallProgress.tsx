import type { CatalogInstallState } from '@/domain/installs';
import { t } from '@/shared/i18n';

/** The install phase under a card's buttons: a bar while downloading, a line otherwise. */
export function InstallProgress({ status }: { status: CatalogInstallState }) {
  const { phase } = status;
  if (phase === 'idle' || phase === 'installed') return null;
  if (phase === 'failed') {
    return (
      <p role="alert" className="mt-2 line-clamp-2 text-xs text-rose-300">
        {t('market.phaseFailed').replace('{message}', status.error ?? status.message ?? '')}
      </p>
    );
  }
  if (phase === 'confirm-large-download') return <p className="mt-2 text-xs text-amber-200">{t('market.largeWaiting')}</p>;
  const percent = phase === 'downloading' && typeof status.percent === 'number' ? Math.round(status.percent) : null;
  const text =
    phase === 'downloading'
      ? t('market.phaseDownloading').replace('{percent}', percent === null ? '' : `${percent}%`)
      : t(phase === 'verifying' ? 'market.phaseVerifying' : 'market.phaseInstalling');
  return (
    <div className="mt-2" data-testid="install-progress">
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
