// One card of the grid: a managed plugin or a discovered file.
import { memo } from 'react';
import type { InstallationRecord } from '@/domain/installs';
import { t } from '@/shared/i18n';
import { fileTypeLabel, isDiscovered } from '../lib/managerView';
import { useDragOut } from '../drop/useDragOut';
import { renameItem, trashItem } from '../lib/itemActions';
import { TagChips, usePluginTags } from '../tags/TagChips';
import { InlineNameEditor } from './InlineNameEditor';
import { AddTagButton, FavoriteStar, isDraggableStill, SelectBox, StatusBadge } from './ItemBits';
import type { ItemEnv } from './itemEnv';

export const FileCard = memo(function FileCard({ record, env }: { record: InstallationRecord; env: ItemEnv }) {
  const id = record.pluginId;
  const tags = usePluginTags(id);
  const drag = useDragOut(record);
  const lit = tags.some((tag) => env.highlights.includes(tag.id));
  const discovered = isDiscovered(record);
  const typeLabel = discovered ? record.pluginType.toUpperCase() : record.pluginType;
  return (
    <article
      data-card={record.pluginName}
      data-disabled={record.status === 'disabled' || undefined}
      data-armed={drag.armed || undefined}
      {...drag.dragHandlers}
      data-highlighted={lit || undefined}
      onContextMenu={(e) => env.openMenu(e, record, 'card')}
      className={`group flex min-w-0 flex-col gap-2 rounded-xl border bg-white/[0.03] p-3 transition hover:bg-white/[0.06] ${
        drag.armed || drag.released ? 'ring-2 ring-sky-300/70' : lit ? 'border-[#62d2a2]/70' : env.selected.has(id) ? 'border-amber-300/50' : 'border-white/8'
      } ${record.status === 'disabled' ? 'opacity-60' : ''}`}
    >
      <div className="flex min-w-0 items-center gap-2">
        <SelectBox id={id} env={env} />
        <FavoriteStar id={id} env={env} />
        {env.renamingId === id ? (
          <InlineNameEditor
            initial={record.pluginName}
            className="flex-1"
            onCommit={(name) => {
              env.setRenamingId(null);
              void renameItem(record, name);
            }}
            onCancel={() => env.setRenamingId(null)}
          />
        ) : (
          <h3 className="min-w-0 flex-1 truncate text-sm font-medium text-neutral-100" title={record.pluginName}>
            {record.pluginName}
          </h3>
        )}
      </div>
      <div className="flex flex-wrap items-center gap-1.5">
        <span className="rounded bg-white/8 px-1.5 py-0.5 font-mono text-[10px] text-neutral-300">
          {discovered ? fileTypeLabel(record, typeLabel) : typeLabel}
        </span>
        <StatusBadge record={record} />
        {isDraggableStill(record) && (
          <span title={t('manager.draggableHint')} className="rounded-full border border-sky-400/30 px-2 py-0.5 text-[10px] text-sky-300">
            {t('manager.draggable')}
          </span>
        )}
      </div>
      <div className="flex min-h-6 flex-wrap items-center gap-1">
        <TagChips tags={tags} highlights={env.highlights} onToggle={env.toggleHighlight} activeTitle={t('mgr.highlightTag')} />
        <AddTagButton id={id} env={env} className="rounded-full border border-dashed border-white/15 p-1 hover:border-white/30" />
      </div>
      <div className="mt-auto flex justify-end">
        <button
          type="button"
          onClick={() => trashItem(record, 'card')}
          className="rounded-md border border-white/10 px-2.5 py-1 text-xs text-neutral-300 hover:border-rose-400/40 hover:text-rose-300"
        >
          {t('mgr.remove')}
        </button>
      </div>
    </article>
  );
});
