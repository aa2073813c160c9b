// One card of the grid: a managed plugin or a discovered file. A managed
// plugin the catalogue knows shows its version, its language and, when the
// catalogue has moved on, an update capsule.
import { memo, useState } from 'react';
import {
  installWithToasts,
  languageLabel,
  offeredLanguages,
  pluginDisplayName,
  useCatalogStore,
  usePluginLanguage,
  type CatalogPlugin,
} from '@/domain/catalog';
import { needsUpdate, useInstallStore, type InstallationRecord } from '@/domain/installs';
import { t, useLang } from '@/shared/i18n';
import { InlineNameInput, OptionPicker } from '@/shared/ui';
import { fileTypeLabel, isDiscovered } from '../lib/managerView';
import { useItemDrag } from '../drop/useItemDrag';
import { renameItem, trashItem } from '../lib/itemActions';
import { tf } from '../lib/text';
import { updateItem } from '../lib/updateAction';
import { TagChips, usePluginTags } from '../tags/TagChips';
import { NAME_FIELD_LOOK } from './nameFieldLook';
import { AddTagButton, FavoriteStar, isDraggableStill, SelectBox, StatusBadge } from './ItemBits';
import type { ItemEnv } from './itemEnv';

const BUSY = new Set(['downloading', 'verifying', 'installing']);

interface CardProps {
  record: InstallationRecord;
  env: ItemEnv;
}

export const FileCard = memo(function FileCard({ record, env }: CardProps) {
  // A memoised card still redraws its texts when the language changes.
  useLang();
  if (isDiscovered(record)) return <CardBody record={record} env={env} />;
  return <ManagedCard record={record} env={env} />;
});

function ManagedCard({ record, env }: CardProps) {
  const plugin = useCatalogStore((s) => s.plugins.find((p) => p.id === record.pluginId));
  return plugin ? <CatalogCard record={record} env={env} plugin={plugin} /> : <CardBody record={record} env={env} />;
}

function CatalogCard({ record, env, plugin }: CardProps & { plugin: CatalogPlugin }) {
  const lang = useLang();
  const [language, chooseLanguage] = usePluginLanguage(plugin);
  const phase = useInstallStore((s) => s.catalogInstallStatus[plugin.id]?.phase ?? 'idle');
  const [updating, setUpdating] = useState(false);
  const busy = updating || BUSY.has(phase);
  const offered = offeredLanguages(plugin);
  const update = needsUpdate(plugin, record);
  const run = (work: () => Promise<unknown>) => {
    setUpdating(true);
    void work().finally(() => setUpdating(false));
  };

  const capsule = update && (
    <button
      type="button"
      data-update
      disabled={busy}
      title={record.version ? tf('mgr.updateTitle', { from: record.version, to: plugin.latestVersion }) : t('detail.updateAvailable')}
      onClick={() => run(() => updateItem(plugin.id))}
      className="shrink-0 rounded-full bg-amber-300 px-2 py-0.5 text-[10px] font-semibold text-neutral-950 hover:bg-amber-200 disabled:opacity-60"
    >
      {busy ? t('detail.installing') : t('manager.update')}
    </button>
  );
  const languageControl =
    offered.length >= 2 ? (
      <OptionPicker
        value={language}
        options={plugin.languages}
        label={tf('detail.installLanguageFor', { name: plugin.name })}
        display={(code) => languageLabel(code, lang)}
        buttonText={languageLabel(language, lang)}
        onChange={chooseLanguage}
      />
    ) : offered.length === 1 ? (
      <span title={t('detail.pluginLanguage')} className="rounded-full border border-white/15 px-2 py-0.5 text-[10px] text-neutral-300">
        {languageLabel(offered[0], lang)}
      </span>
    ) : null;
  // Installed: Remove; otherwise the catalogue installs it again.
  const main =
    record.status === 'installed' ? undefined : (
      <button
        type="button"
        disabled={busy}
        onClick={() => run(() => installWithToasts(plugin, pluginDisplayName(plugin, language), language))}
        className="rounded-md border border-amber-300/40 px-2.5 py-1 text-xs text-amber-200 hover:bg-amber-300/10 disabled:opacity-60"
      >
        {busy ? t('detail.installing') : t(record.status === 'removed' ? 'detail.reinstall' : 'detail.install')}
      </button>
    );
  return (
    <CardBody
      record={record}
      env={env}
      typeLabel={plugin.type}
      language={offered.length > 0 ? language : null}
      version={`v${plugin.latestVersion}`}
      capsule={capsule}
      languageControl={languageControl}
      main={main}
    />
  );
}

interface BodyProps extends CardProps {
  typeLabel?: string;
  language?: string | null;
  version?: string;
  capsule?: React.ReactNode;
  languageControl?: React.ReactNode;
  main?: React.ReactNode;
}

function CardBody({ record, env, typeLabel, language = null, version, capsule, languageControl, main }: BodyProps) {
  const id = record.pluginId;
  const tags = usePluginTags(id);
  const drag = useItemDrag(record, language);
  const lit = tags.some((tag) => env.highlights.includes(tag.id));
  const discovered = isDiscovered(record);
  const type = typeLabel ?? (discovered ? fileTypeLabel(record, record.pluginType.toUpperCase()) : record.pluginType);
  return (
    <article
      data-card={record.pluginName}
      data-disabled={record.status === 'disabled' || undefined}
      data-armed={drag.armed || undefined}
      {...drag.props}
      data-highlighted={lit || undefined}
      onContextMenu={(e) => env.openMenu(e, record, 'card')}
      className={`group flex min-w-0 select-none flex-col gap-2 rounded-xl border bg-white/[0.03] p-3 transition hover:bg-white/[0.06] ${
        drag.armed || drag.released ? 'ring-2 ring-sky-300/70' : lit ? 'border-[#62d2a2]/70' : env.selected.has(id) ? 'border-amber-300/50' : 'border-white/8'
      } ${record.status === 'disabled' ? 'opacity-60' : ''}`}
    >
      <div className="flex min-w-0 items-center gap-2">
        <SelectBox id={id} env={env} />
        <FavoriteStar id={id} env={env} />
        {env.renamingId === id ? (
          <InlineNameInput
            initial={record.pluginName}
            className={`flex-1 ${NAME_FIELD_LOOK}`}
            holdPointer
            onDone={(name) => {
              env.setRenamingId(null);
              if (name) void renameItem(record, name);
            }}
          />
        ) : (
          <h3 className="min-w-0 flex-1 truncate text-sm font-medium text-neutral-100" title={record.pluginName}>
            {record.pluginName}
          </h3>
        )}
        {version && (
          <span data-version className="shrink-0 text-[11px] text-neutral-500 tabular-nums">
            {version}
          </span>
        )}
      </div>
      <div className="flex flex-wrap items-center gap-1.5">
        <span className="rounded bg-white/8 px-1.5 py-0.5 font-mono text-[10px] text-neutral-300">{type}</span>
        <StatusBadge record={record} />
        {isDraggableStill(record) && (
          <span title={t('manager.draggableHint')} className="rounded-full border border-sky-400/30 px-2 py-0.5 text-[10px] text-sky-300">
            {t('manager.draggable')}
          </span>
        )}
        {capsule}
      </div>
      <div className="flex min-h-6 flex-wrap items-center gap-1">
        <TagChips tags={tags} highlights={env.highlights} onToggle={env.toggleHighlight} activeTitle={t('mgr.highlightTag')} />
        <AddTagButton id={id} env={env} className="rounded-full border border-dashed border-white/15 p-1 hover:border-white/30" />
      </div>
      <div className="mt-auto flex items-center justify-end gap-2">
        {languageControl && <div className="mr-auto text-xs">{languageControl}</div>}
        {main ?? (
          <button
            type="button"
            onClick={() => trashItem(record, 'card')}
            className="rounded-md border border-white/10 px-2.5 py-1 text-xs text-neutral-300 hover:border-rose-400/40 hover:text-rose-300"
          >
            {t('mgr.remove')}
          </button>
        )}
      </div>
    </article>
  );
}
