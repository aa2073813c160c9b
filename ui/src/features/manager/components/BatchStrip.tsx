// The strip shown while items are selected: tag, enable, disable, reveal,
// trash, select all and clear.
import { useState } from 'react';
import { createPortal } from 'react-dom';
import { deleteForGoodAsker, useInstallStore } from '@/domain/installs';
import { revealFiles } from '@/shared/bridge';
import { t } from '@/shared/i18n';
import { toast } from '@/shared/ui';
import { isDiscovered } from '../lib/managerView';
import { messageOf, tf } from '../lib/text';
import { askConfirm } from '../stores/confirmStore';
import { pickerPosition } from '../tags/TagPicker';
import { useTagStore } from '../tags/tagStore';

interface BatchStripProps {
  selected: readonly string[];
  onSelectAll: () => void;
  onClear: () => void;
  /** Empties the selection and keeps multi-select as it is. */
  onDone: () => void;
}

async function eachSelected(ids: readonly string[], run: (id: string) => Promise<void>): Promise<void> {
  for (const id of ids) {
    try {
      await run(id);
    } catch {
      // A failing item is skipped; the rest go on.
    }
  }
}

export function BatchStrip({ selected, onSelectAll, onClear, onDone }: BatchStripProps) {
  const [tagAnchor, setTagAnchor] = useState<DOMRect | null>(null);
  const allTags = useTagStore((s) => s.tags);
  const count = selected.length;
  const none = count === 0;
  const install = useInstallStore.getState;

  const toggleWhere = (wantDisabled: boolean) => async () => {
    await eachSelected(selected, async (id) => {
      const r = install().getInstallation(id);
      if (!r || isDiscovered(r) || (r.status === 'disabled') !== wantDisabled) return;
      await install().togglePluginEnabled(id);
    });
    onDone();
  };
  const reveal = async () => {
    const paths = selected.map((id) => install().getInstallation(id)?.installFolder ?? '').filter(Boolean);
    try {
      await revealFiles(paths);
    } catch (error) {
      toast.error(messageOf(error) || t('installed.failedReveal'));
    }
  };
  const remove = () =>
    askConfirm({
      title: tf('mgr.batchTrashTitle', { n: count }),
      message: t('mgr.batchTrashMessage'),
      confirmLabel: tf('mgr.batchTrashConfirm', { n: count }),
      onConfirm: () => {
        const confirmDeleteForGood = deleteForGoodAsker();
        void eachSelected(selected, (id) => install().uninstallPlugin(id, { confirmDeleteForGood })).then(onDone);
      },
    });

  const btn = 'h-8 rounded-lg border border-white/10 bg-white/5 px-3 text-xs text-neutral-200 hover:bg-white/10 disabled:cursor-not-allowed disabled:opacity-40';
  const tags = Object.values(allTags);
  const pos = tagAnchor && pickerPosition(tagAnchor);
  return (
    <div data-batch-strip className="flex flex-wrap items-center gap-2">
      <span className="mr-1 text-sm font-medium text-amber-200 tabular-nums">☑ {count}</span>
      <button type="button" disabled={none} className={btn} onClick={(e) => setTagAnchor(e.currentTarget.getBoundingClientRect())}>
        {t('mgr.addTagSelected')}
      </button>
      <button type="button" disabled={none} className={btn} onClick={() => void toggleWhere(true)()}>
        {t('mgr.enable')}
      </button>
      <button type="button" disabled={none} className={btn} onClick={() => void toggleWhere(false)()}>
        {t('mgr.disable')}
      </button>
      <button type="button" disabled={none} className={btn} onClick={() => void reveal()}>
        {t('mgr.reveal')}
      </button>
      <button type="button" disabled={none} className={`${btn} text-rose-300`} onClick={remove}>
        {t('mgr.removeSelected')}
      </button>
      <span className="flex-1" />
      <button type="button" title={t('mgr.selectAllTitle')} className={btn} onClick={onSelectAll}>
        {t('mgr.selectAll')}
      </button>
      <button type="button" title={t('mgr.clearSelection')} className={btn} onClick={onClear}>
        {t('mgr.clear')}
      </button>
      {pos &&
        createPortal(
          <div className="fixed inset-0 z-[60]" onMouseDown={() => setTagAnchor(null)}>
            <div
              role="menu"
              data-batch-tag-menu
              style={pos}
              onMouseDown={(e) => e.stopPropagation()}
              className="fixed w-56 rounded-xl border border-white/10 bg-[#1d1e23] p-1.5 shadow-2xl"
            >
              <p className="px-2 pt-1.5 pb-1 text-[11px] text-neutral-400">{tf('mgr.assignTagTo', { n: count })}</p>
              {tags.length === 0 && <p className="px-2 py-1.5 text-xs text-neutral-500">{t('mgr.noTags')}</p>}
              {tags.map((tag) => (
                <button
                  key={tag.id}
                  type="button"
                  role="menuitem"
                  className="flex w-full rounded-md px-2 py-1.5 text-left text-xs text-neutral-200 hover:bg-white/10"
                  onClick={() => {
                    for (const id of selected) useTagStore.getState().assignTag(id, tag.id);
                    setTagAnchor(null);
                    toast.success(tf('mgr.tagAssignedTo', { n: count }));
                  }}
                >
                  {tag.name}
                </button>
              ))}
            </div>
          </div>,
          document.body,
        )}
    </div>
  );
}
