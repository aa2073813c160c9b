import { memo, useState } from 'react';
import {
  installWithToasts,
  languageLabel,
  offeredLanguages,
  pluginDisplayName,
  installable,
  removeWithToasts,
  typeName,
  usePluginLanguage,
  type CatalogPlugin,
} from '@/domain/catalog';
import { checkImageAddress } from '@/domain/content';
import { needsUpdate, useDragOut, useInstallStore } from '@/domain/installs';
import { getLang, t, useLang } from '@/shared/i18n';
import { Button, ConfirmDialog, NearViewImage, OptionPicker } from '@/shared/ui';
import { InstallProgress } from './InstallProgress';
import { cardNote, toneOf } from './pluginTexts';

const BUSY = new Set(['downloading', 'verifying', 'installing']);
const TRUST_TONE: Record<string, string> = {
  deprecated: 'border-amber-400/30 text-amber-200',
  unverified: 'border-amber-400/30 text-amber-200',
};

/** One catalogue plugin in the Market grid. */
export const PluginCard = memo(function PluginCard({ plugin, onView }: { plugin: CatalogPlugin; onView: (p: CatalogPlugin) => void }) {
  const lang = useLang();
  const installation = useInstallStore((s) => s.manifest.installations.find((r) => r.pluginId === plugin.id));
  const status = useInstallStore((s) => s.catalogInstallStatus[plugin.id]) ?? { phase: 'idle' as const };
  const [language, chooseLanguage] = usePluginLanguage(plugin);
  const [confirmRemove, setConfirmRemove] = useState(false);
  // An installed plugin's PowerGrade stills leave the window by press, hold and move, as in the Manager.
  const drag = useDragOut(installation, plugin.languages.length > 0 ? language : null);

  const cover = checkImageAddress(plugin.coverUrl);
  const name = pluginDisplayName(plugin, language);
  const offered = offeredLanguages(plugin);
  const installed = installation?.status === 'installed';
  const removed = installation?.status === 'removed';
  const update = installed && needsUpdate(plugin, installation);
  const busy = BUSY.has(status.phase);
  const install = () => void installWithToasts(plugin, name, language);

  let main;
  if (installed && !update) {
    main = (
      <Button variant="secondary" onClick={() => setConfirmRemove(true)} disabled={busy}>
        {t('market.remove')}
      </Button>
    );
  } else if (!installable(plugin)) {
    main = (
      <span data-testid="not-installable" className="text-xs text-neutral-400">
        {t('market.notInstallable')}
      </span>
    );
  } else {
    const label = update ? t('detail.update') : removed ? t('detail.reinstall') : t('detail.install');
    main = (
      <Button
        variant={update || removed ? 'primary' : 'secondary'}
        title={update ? t('detail.updateAvailable') : undefined}
        onClick={install}
        disabled={busy}
      >
        {busy ? t('detail.installing') : label}
      </Button>
    );
  }

  return (
    <article
      data-testid="plugin-card"
      data-plugin-id={plugin.id}
      aria-label={name}
      data-armed={drag.armed || undefined}
      onMouseDown={drag.dragHandlers.onMouseDown}
      className={`flex min-w-0 flex-col overflow-hidden rounded-2xl border bg-white/[0.03] ${
        drag.armed || drag.released ? 'border-sky-300/70 ring-2 ring-sky-300/70' : 'border-white/10'
      }`}
    >
      <div className={`relative h-32 bg-gradient-to-br ${toneOf(plugin.type)}`}>
        {cover && <NearViewImage src={cover} alt="" loading="lazy" className="h-full w-full object-cover opacity-80" />}
        <span className="absolute top-2 left-2 rounded-md bg-black/50 px-2 py-0.5 text-[11px] font-semibold tracking-wide">
          {typeName(plugin)}
        </span>
        {update && (
          <span className="absolute top-2 right-2 rounded-md bg-amber-300 px-2 py-0.5 text-[11px] font-semibold text-neutral-950">
            {t('detail.updateAvailable')}
          </span>
        )}
      </div>
      <div className="flex flex-1 flex-col gap-2 p-4">
        <div className="flex items-start justify-between gap-2">
          <h3 className="min-w-0 truncate text-base font-semibold text-neutral-100" title={name}>
            {name}
          </h3>
          <span className="shrink-0 text-xs text-neutral-400">v{plugin.latestVersion}</span>
        </div>
        <p className="line-clamp-2 min-h-[2.5rem] text-sm text-neutral-400">{cardNote(plugin, lang)}</p>
        <div className="flex flex-wrap items-center gap-1.5 text-[11px]">
          <span className={`rounded-full border px-2 py-0.5 ${TRUST_TONE[plugin.sourceLabel] ?? 'border-white/15 text-neutral-300'}`}>
            {t(`trust.${plugin.sourceLabel}`)}
          </span>
          {drag.canDrag && (
            <span title={t('manager.draggableHint')} className="rounded-full border border-sky-400/30 px-2 py-0.5 text-sky-300">
              {t('manager.draggable')}
            </span>
          )}
          {offered.length === 1 && (
            <span title={t('detail.pluginLanguage')} className="rounded-full border border-white/15 px-2 py-0.5 text-neutral-300">
              {languageLabel(offered[0], getLang())}
            </span>
          )}
        </div>
        <div className="mt-auto flex flex-wrap items-center gap-2 pt-2">
          {main}
          <Button variant="ghost" onClick={() => onView(plugin)}>
            {t('market.view')}
          </Button>
          {offered.length >= 2 && (
            <OptionPicker
              className="ml-auto"
              value={language}
              options={plugin.languages}
              label={t('detail.installLanguageFor', { name: plugin.name })}
              display={(code) => languageLabel(code, lang)}
              buttonText={languageLabel(language, lang)}
              onChange={chooseLanguage}
            />
          )}
        </div>
        <InstallProgress status={status} />
      </div>
      <ConfirmDialog
        open={confirmRemove}
        title={t('market.trashTitle').replace('{name}', plugin.name)}
        message={t('market.trashMessage')}
        confirmLabel={t('market.trashConfirm')}
        cancelLabel={t('common.cancel')}
        variant="danger"
        onCancel={() => setConfirmRemove(false)}
        onConfirm={() => {
          setConfirmRemove(false);
          void removeWithToasts(plugin);
        }}
      />
    </article>
  );
});
