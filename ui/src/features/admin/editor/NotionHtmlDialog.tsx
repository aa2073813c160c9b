// "Import Notion HTML": a whole exported page pasted in replaces the editor's content.
// A field holding megabytes of text holds the page for seconds while it is laid
// out, so a long paste is kept aside and the field shows only its beginning.
import type { Editor } from '@tiptap/core';
import { useState } from 'react';
import { t } from '@/shared/i18n';
import { Button, Modal, toast } from '@/shared/ui';
import { setContentInParts } from './contentInParts';
import { readNotionHtml } from './notionHtml';

/** Characters the field shows; a longer paste is kept aside. */
const SHOWN = 4000;

export function NotionHtmlDialog({ editor, onClose }: { editor: Editor; onClose: () => void }) {
  const [html, setHtml] = useState('');
  const [error, setError] = useState<string | null>(null);
  const long = html.length > SHOWN;
  const run = () => {
    if (!html.trim()) {
      setError(t('notionImport.pasteHtml'));
      return;
    }
    const read = readNotionHtml(html, editor.schema);
    if (!read) {
      setError(t('notionImport.noHtmlBlocks'));
      return;
    }
    // Reading the export and drawing its first part are each a task of their own.
    setTimeout(() => {
      if (!editor.isDestroyed) setContentInParts(editor, read.doc, { emitUpdate: true, history: true });
    }, 0);
    toast.success(t('notionImport.htmlImported', { n: read.nodes }) + (read.relativeImages ? t('notionImport.relativeImages', { n: read.relativeImages }) : ''));
    onClose();
  };
  return (
    <Modal open title={t('notionImport.htmlTitle')} onClose={onClose} closeLabel={t('common.cancel')}>
      <div className="flex flex-col gap-3 p-6">
        <textarea
          autoFocus
          aria-label="Notion HTML"
          rows={12}
          value={long ? `${html.slice(0, SHOWN)}…` : html}
          readOnly={long}
          onPaste={(e) => {
            const text = e.clipboardData.getData('text/plain');
            if (text.length <= SHOWN) return;
            e.preventDefault();
            setHtml(text);
          }}
          onChange={(e) => setHtml(e.target.value)}
          placeholder="<html>…</html>"
          className="w-full rounded-lg border border-white/10 bg-black/30 p-3 font-mono text-xs text-neutral-100 outline-none focus:ring-2 focus:ring-amber-200/40"
        />
        {long && (
          <p className="flex items-center gap-2 text-xs text-neutral-400">
            {t('notionImport.pasted', { n: html.length })}
            <Button variant="ghost" onClick={() => setHtml('')}>{t('notionImport.clear')}</Button>
          </p>
        )}
        {error && <p role="alert" className="text-xs text-rose-300">{error}</p>}
        <div className="flex justify-end gap-2">
          <Button variant="ghost" onClick={onClose}>{t('common.cancel')}</Button>
          <Button variant="primary" onClick={run}>{t('notionImport.import')}</Button>
        </div>
      </div>
    </Modal>
  );
}
