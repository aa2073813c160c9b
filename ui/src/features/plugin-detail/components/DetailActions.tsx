import { useState } from 'react';
import { installable, installWithToasts, removeWithToasts, type CatalogPlugin } from '@/domain/catalog';
import { formatDownloadSize, needsUpdate, useInstallStore } from '@/domain/installs';
import { t } from '@/shared/i18n';
import { Button, ConfirmDialog } from '@/shared/ui';

const BUSY = new Set(['downloading', 'verifying', 'installing']);

/** Install, update, reinstall and remove, and the one dialog that asks about removal or a large download. */
export function DetailActions({ plugin, name, language }: { plugin: CatalogPlugin; name: string; language: string }) {
  const installation = useInstallStore((s) => s.manifest.installations.find((r) => r.pluginId === plugin.id));
  const status = useInstallStore((s) => s.catalogInstallStatus[plugin.id]) ?? { phase: 'idle' as const };
  const [askRemove, setAskRemove] = useState(false);
  const busy = BUSY.has(status.phase);
  const install = () => void installWithToasts(plugin, name, language);
  const busyText =
    status.phase === 'downloading' && typeof status.percent === 'number'
      ? `${t('detail.installing')} ${Math.round(status.percent)}%`
      : t('detail.installing');

  let buttons;
  if (installation?.status === 'installed') {
    buttons = (
      <>
        <Button className="w-full" onClick={() => setAskRemove(true)} disabled={busy}>
          {t('market.remove')}
        </Button>
        {needsUpdate(plugin, installation) ? (
          <Button variant="primary" className="w-full" onClick={install} disabled={busy} title={t('detail.updateAvailable')}>
            {busy ? busyText : t('detail.update')}
          </Button>
        ) : (
          <Button className="w-full" disabled>
            {t('detail.installed')}
          </Button>
        )}
      </>
    );
  } else if (!installable(plugin)) {
    buttons = (
      <p data-testid="not-installable" className="text-center text-sm text-neutral-400">
        {t('market.notInstallable')}
      </p>
    );
  } else {
    buttons = (
      <Button variant={installation?.status === 'removed' ? 'primary' : 'secondary'} className="w-full" onClick={install} disabled={busy}>
        {busy ? busyText : t(installation?.status === 'removed' ? 'detail.reinstall' : 'detail.install')}
      </Button>
    );
  }

  const large = status.phase === 'confirm-large-download';
  const store = useInstallStore.getState;
  const dialog = askRemove
    ? {
        title: t('market.removeConfirmTitle'),
        message: t('market.removeConfirmMsg').replace('{name}', name),
        confirmLabel: t('market.remove'),
        variant: 'danger' as const,
        onConfirm: () => {
          setAskRemove(false);
          void removeWithToasts(plugin);
        },
        onCancel: () => setAskRemove(false),
      }
    : {
        title: t('detail.largeDownload'),
        message:
          typeof status.sizeBytes === 'number'
            ? t('detail.largeDownloadMsg').replace('{size}', formatDownloadSize(status.sizeBytes))
            : t('detail.largeDownloadMsgNoSize'),
        confirmLabel: t('detail.downloadAnyway'),
        variant: 'default' as const,
        onConfirm: () => {
          store().approveLargeDownload(plugin.id);
          install();
        },
        onCancel: () => store().cancelLargeDownload(plugin.id),
      };

  return (
    <div className="flex flex-col gap-2">
      {buttons}
      {status.phase === 'failed' && (
        <p role="alert" className="text-xs text-rose-300">
          {status.error ?? status.message}
        </p>
      )}
      <ConfirmDialog open={askRemove || large} cancelLabel={t('common.cancel')} {...dialog} />
    </div>
  );
}
