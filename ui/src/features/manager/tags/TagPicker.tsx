// The tag menu of one plugin: remove its tags, add existing ones (up to 4),
// create a new one, or delete a tag everywhere after a confirmation.
import { useEffect, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import { X } from 'lucide-react';
import { t } from '@/shared/i18n';
import { toast } from '@/shared/ui';
import { askConfirm } from '../stores/confirmStore';
import { tf } from '../lib/text';
import { TAG_LIMIT, useTagStore } from './tagStore';
import { usePluginTags } from './TagChips';

/** Fixed placement under a button, kept inside the window. */
export function pickerPosition(anchor: DOMRect): { top: number; left: number } {
  return { top: Math.min(anchor.bottom + 6, window.innerHeight - 260), left: Math.max(8, anchor.left - 120) };
}

interface TagPickerProps {
  pluginId: string;
  anchor: DOMRect;
  onClose: () => void;
}

const itemClass = 'flex w-full items-center gap-2 rounded-md px-2 py-1.5 text-left text-xs text-neutral-200 hover:bg-white/10 disabled:cursor-not-allowed disabled:opacity-40';
const labelClass = 'px-2 pt-1.5 pb-1 text-[10px] font-semibold tracking-wider text-neutral-500 uppercase';

export function TagPicker({ pluginId, anchor, onClose }: TagPickerProps) {
  const own = usePluginTags(pluginId);
  const allTags = useTagStore((s) => s.tags);
  const store = useTagStore.getState;
  const [creating, setCreating] = useState(false);
  const [name, setName] = useState('');
  const [submenu, setSubmenu] = useState<DOMRect | null>(null);
  const closeTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const all = Object.values(allTags).sort((a, b) => a.id.localeCompare(b.id, undefined, { numeric: true }));
  const others = all.filter((tag) => !own.some((o) => o.id === tag.id));
  const full = own.length >= TAG_LIMIT;
  const pos = pickerPosition(anchor);

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape') onClose();
    };
    window.addEventListener('keydown', onKey);
    return () => {
      window.removeEventListener('keydown', onKey);
      if (closeTimer.current) clearTimeout(closeTimer.current);
    };
  }, [onClose]);

  const keepSubmenu = () => {
    if (closeTimer.current) clearTimeout(closeTimer.current);
    closeTimer.current = null;
  };
  const leaveSubmenu = () => {
    keepSubmenu();
    closeTimer.current = setTimeout(() => setSubmenu(null), 200);
  };
  const create = () => {
    const text = name.trim();
    if (!text) return;
    const tag = store().addTag(text);
    store().assignTag(pluginId, tag.id);
    onClose();
    toast.success(t('mgr.tagCreated'));
  };

  return createPortal(
    <div className="fixed inset-0 z-[60]" onMouseDown={onClose} onContextMenu={(e) => e.preventDefault()}>
      <div
        role="menu"
        data-tag-picker
        style={{ top: pos.top, left: pos.left }}
        onMouseDown={(e) => e.stopPropagation()}
        className="fixed w-56 rounded-xl border border-white/10 bg-[#1d1e23] p-1.5 shadow-2xl"
      >
        {own.length > 0 && (
          <>
            <p className={labelClass}>{t('mgr.removeTagLabel')}</p>
            {own.map((tag) => (
              <div key={tag.id} className="flex items-center justify-between gap-2 px-2 py-1 text-xs text-neutral-200">
                <span className="truncate" style={tag.color ? { color: tag.color } : undefined}>{tag.name}</span>
                <button
                  type="button"
                  title={tf('mgr.removeTagFrom', { name: tag.name })}
                  aria-label={tf('mgr.removeTagFrom', { name: tag.name })}
                  className="rounded p-0.5 text-neutral-400 hover:bg-white/10 hover:text-white"
                  onClick={() => {
                    store().unassignTag(pluginId, tag.id);
                    onClose();
                    toast.info(t('mgr.tagRemoved'));
                  }}
                >
                  <X className="h-3.5 w-3.5" />
                </button>
              </div>
            ))}
            <hr className="my-1 border-white/10" />
          </>
        )}
        {others.length > 0 && (
          <>
            <p className={labelClass}>{full ? t('mgr.addTagMax') : t('mgr.addTag')}</p>
            {others.map((tag) => (
              <button
                key={tag.id}
                type="button"
                role="menuitem"
                disabled={full}
                className={itemClass}
                onClick={() => {
                  store().assignTag(pluginId, tag.id);
                  onClose();
                  toast.success(t('mgr.tagAssigned'));
                }}
              >
                <span className="h-2 w-2 rounded-full bg-neutral-500" style={tag.color ? { background: tag.color } : undefined} />
                <span className="truncate">{tag.name}</span>
              </button>
            ))}
            <hr className="my-1 border-white/10" />
          </>
        )}
        {creating ? (
          <div className="flex items-center gap-1.5 px-1 py-1">
            <input
              autoFocus
              value={name}
              placeholder={t('mgr.tagNamePlaceholder')}
              onChange={(e) => setName(e.target.value)}
              onKeyDown={(e) => {
                if (e.key === 'Enter') create();
              }}
              className="min-w-0 flex-1 rounded-md border border-white/10 bg-black/30 px-2 py-1 text-xs text-white outline-none focus:border-white/30"
            />
            <button type="button" disabled={!name.trim()} onClick={create} className="rounded-md bg-white/10 px-2 py-1 text-xs text-white hover:bg-white/20 disabled:opacity-40">
              {t('mgr.add')}
            </button>
          </div>
        ) : (
          <button type="button" role="menuitem" className={itemClass} onClick={() => setCreating(true)}>
            + {t('mgr.newTag')}
          </button>
        )}
        {all.length > 0 && (
          <button
            type="button"
            role="menuitem"
            className={`${itemClass} justify-between text-rose-300`}
            onMouseEnter={(e) => {
              keepSubmenu();
              setSubmenu(e.currentTarget.getBoundingClientRect());
            }}
            onMouseLeave={leaveSubmenu}
            onClick={(e) => setSubmenu(e.currentTarget.getBoundingClientRect())}
          >
            <span>{t('mgr.deleteTag')}</span>
            <span>▸</span>
          </button>
        )}
        {submenu && (
          <div
            role="menu"
            data-tag-delete-menu
            onMouseEnter={keepSubmenu}
            onMouseLeave={leaveSubmenu}
            style={{ top: submenu.bottom + 4, left: submenu.right + 4, minWidth: 130, transform: 'translateY(-100%)' }}
            className="fixed rounded-xl border border-white/10 bg-[#1d1e23] p-1.5 shadow-2xl"
          >
            {all.map((tag) => (
              <button
                key={tag.id}
                type="button"
                role="menuitem"
                className={`${itemClass} text-rose-300`}
                onClick={() => {
                  setSubmenu(null);
                  askConfirm({
                    title: tf('mgr.deleteTagTitle', { name: tag.name }),
                    message: tf('mgr.deleteTagMessage', { name: tag.name }),
                    confirmLabel: t('mgr.deleteTagConfirm'),
                    onConfirm: () => {
                      store().removeTag(tag.id);
                      onClose();
                      toast.success(tf('mgr.tagDeleted', { name: tag.name }));
                    },
                  });
                }}
              >
                {tag.name}
              </button>
            ))}
          </div>
        )}
      </div>
    </div>,
    document.body,
  );
}
