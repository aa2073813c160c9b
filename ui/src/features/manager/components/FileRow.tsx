// One row of the list view, its cells in the user's column order.
import { Fragment, memo } from 'react';
import type { InstallationRecord } from '@/domain/installs';
import { t, useLang } from '@/shared/i18n';
import { InlineNameInput } from '@/shared/ui';
import type { ColumnId } from '../lib/columnLayout';
import { fileTypeLabel, formatDate, formatSize, rowStatus, type ManagerRecord } from '../lib/managerView';
import { useItemDrag } from '../drop/useItemDrag';
import { renameItem } from '../lib/itemActions';
import { TagChips, usePluginTags } from '../tags/TagChips';
import { NAME_FIELD_LOOK } from './nameFieldLook';
import { AddTagButton, FavoriteStar, SelectBox } from './ItemBits';
import type { ItemEnv } from './itemEnv';

const STATUS_TEXT = { enabled: 'manager.statusEnabled', disabled: 'manager.disabled', error: 'manager.statusError' } as const;
const STATUS_TONE = { enabled: 'text-emerald-300', disabled: 'text-neutral-500', error: 'text-rose-300' } as const;

export const COLUMN_WIDTH: Record<ColumnId, string> = {
  'type-capsule': 'w-16 shrink-0',
  name: 'min-w-0 flex-[3]',
  tags: 'min-w-0 flex-[2]',
  status: 'w-20 shrink-0',
  date: 'w-24 shrink-0',
  size: 'w-20 shrink-0',
};

interface FileRowProps {
  record: InstallationRecord;
  columns: readonly ColumnId[];
  env: ItemEnv;
}

export const FileRow = memo(function FileRow({ record, columns, env }: FileRowProps) {
  // A memoised row still redraws its texts when the language changes.
  useLang();
  const id = record.pluginId;
  const tags = usePluginTags(id);
  const drag = useItemDrag(record);
  const lit = tags.some((tag) => env.highlights.includes(tag.id));
  const status = rowStatus(record);
  const cell = (column: ColumnId) => {
    switch (column) {
      case 'type-capsule':
        return <span className="rounded bg-white/8 px-1.5 py-0.5 font-mono text-[10px] text-neutral-300">{fileTypeLabel(record)}</span>;
      case 'name':
        return env.renamingId === id ? (
          <InlineNameInput
            initial={record.pluginName}
            className={`w-full ${NAME_FIELD_LOOK}`}
            holdPointer
            onDone={(name) => {
              env.setRenamingId(null);
              if (name) void renameItem(record, name);
            }}
          />
        ) : (
          <span className="block truncate text-neutral-100" title={record.pluginName}>{record.pluginName}</span>
        );
      case 'tags':
        return tags.length ? (
          <span className="flex min-w-0 gap-1 overflow-hidden">
            <TagChips tags={tags} highlights={env.highlights} onToggle={env.toggleHighlight} activeTitle={t('mgr.unhighlightTag')} />
          </span>
        ) : (
          <span className="text-neutral-600">—</span>
        );
      case 'status':
        return <span className={STATUS_TONE[status]}>{t(STATUS_TEXT[status])}</span>;
      case 'date':
        return <span className="text-neutral-400 tabular-nums">{formatDate(record.installedAt)}</span>;
      case 'size':
        return <span className="text-neutral-400 tabular-nums">{formatSize((record as ManagerRecord).fileSize)}</span>;
    }
  };
  return (
    <div
      role="row"
      data-row={record.pluginName}
      data-disabled={record.status === 'disabled' || undefined}
      data-armed={drag.armed || undefined}
      {...drag.props}
      data-highlighted={lit || undefined}
      onContextMenu={(e) => env.openMenu(e, record, 'row')}
      className={`flex h-9 select-none items-center gap-2 rounded-lg px-2 text-xs transition hover:bg-white/[0.05] ${
        drag.armed || drag.released ? 'ring-2 ring-sky-300/70' : lit ? 'bg-[#62d2a2]/10 ring-1 ring-[#62d2a2]/50' : env.selected.has(id) ? 'bg-amber-300/10' : ''
      } ${record.status === 'disabled' ? 'opacity-55' : ''}`}
    >
      <SelectBox id={id} env={env} />
      <FavoriteStar id={id} env={env} />
      {columns.map((column, i) => (
        <Fragment key={column}>
          {i > 0 && <span className="w-px shrink-0" />}
          <div role="cell" data-col={column} className={COLUMN_WIDTH[column]}>{cell(column)}</div>
        </Fragment>
      ))}
      <AddTagButton id={id} env={env} className="w-8 shrink-0 rounded p-1" />
    </div>
  );
});
