// The small address bar the Link button opens: applies over the whole link
// at the cursor, removes it, or closes.
import type { Editor } from '@tiptap/core';
import { useState } from 'react';
import { t } from '@/shared/i18n';
import { toast } from '@/shared/ui';
import { linkAddressProblem } from './noteExtensions';

export function LinkBar({ editor, onClose }: { editor: Editor; onClose: () => void }) {
  const [address, setAddress] = useState(() => String(editor.getAttributes('link').href ?? ''));
  const inLink = editor.isActive('link');
  const apply = () => {
    const problem = linkAddressProblem(address);
    if (problem) {
      toast.error(problem);
      return;
    }
    editor.chain().focus().extendMarkRange('link').setLink({ href: address.trim() }).run();
    onClose();
  };
  return (
    <div className="flex items-center gap-2 border-b border-white/8 bg-black/30 px-2 py-1.5" data-testid="link-bar">
      <input
        autoFocus
        aria-label={t('richText.url')}
        placeholder="https://…"
        value={address}
        onChange={(e) => setAddress(e.target.value)}
        onKeyDown={(e) => {
          if (e.key === 'Enter') {
            e.preventDefault();
            apply();
          } else if (e.key === 'Escape') {
            e.preventDefault();
            e.stopPropagation();
            onClose();
          }
        }}
        className="min-w-0 flex-1 rounded-md border border-white/10 bg-black/40 px-2 py-1 text-xs text-neutral-100 outline-none focus:ring-2 focus:ring-amber-200/40"
      />
      <button type="button" onClick={apply} className="rounded-md bg-amber-300 px-2.5 py-1 text-xs font-medium text-neutral-950">
        {t('richText.apply')}
      </button>
      <button
        type="button"
        title={t('richText.removeLink')}
        disabled={!inLink}
        onClick={() => {
          editor.chain().focus().extendMarkRange('link').unsetLink().run();
          onClose();
        }}
        className="rounded-md px-2 py-1 text-xs text-neutral-300 hover:bg-white/10 disabled:opacity-35"
      >
        {t('richText.removeLink')}
      </button>
      <button type="button" title={t('common.close')} aria-label={t('common.close')} onClick={onClose} className="rounded-md px-2 py-1 text-xs text-neutral-400 hover:bg-white/10">
        ×
      </button>
    </div>
  );
}
