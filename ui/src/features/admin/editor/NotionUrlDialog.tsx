// "Import from Notion": the server converts a shared page; its blocks replace
// the editor's content.
import type { Editor } from '@tiptap/core';
import { useState } from 'react';
import { apiErrorMessage } from '@/shared/api';
import { t } from '@/shared/i18n';
import { Button, Modal, toast } from '@/shared/ui';
import { setContentInParts } from './contentInParts';
import { ImportResultView } from './ImportResultView';
import { blocksToDocument } from './noteConvert';
import { importNotionPage, type NotionImportResult } from './notionImport';

export function NotionUrlDialog({ editor, onClose }: { editor: Editor; onClose: () => void }) {
  const [url, setUrl] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [result, setResult] = useState<NotionImportResult | null>(null);
  const convert = async () => {
    if (busy) return;
    if (!url.trim()) {
      setError(t('notionImport.pasteUrl'));
      return;
    }
    setBusy(true);
    setError(null);
    setResult(null);
    try {
      const r = await importNotionPage(url.trim());
      if (r.warnings.length) toast.info(t('notionImport.downgraded', { n: r.warnings.length }));
      setResult(r);
    } catch (e) {
      setError(apiErrorMessage(e, t('notionImport.importFailed')));
    } finally {
      setBusy(false);
    }
  };
  const take = () => {
    if (!result) return;
    setContentInParts(editor, blocksToDocument(result.blocks), { emitUpdate: true, history: true });
    toast.success(t('notionImport.imported', { n: result.blocks.length }));
    onClose();
  };
  return (
    <Modal open title={t('notionImport.urlTitle')} onClose={onClose} closeLabel={t('common.cancel')}>
      <div className="flex flex-col gap-3 p-6">
        <div className="flex gap-2">
          <input
            autoFocus
            aria-label="Notion URL"
            placeholder="https://www.notion.so/…"
            value={url}
            onChange={(e) => setUrl(e.target.value)}
            onKeyDown={(e) => {
              if (e.key === 'Enter' && !busy) void convert();
            }}
            className="min-w-0 flex-1 rounded-lg border border-white/10 bg-black/30 px-3 py-2 text-sm text-neutral-100 outline-none focus:ring-2 focus:ring-amber-200/40"
          />
          <Button variant="secondary" disabled={busy} onClick={() => void convert()}>{t(busy ? 'notionImport.convertingShort' : 'notionImport.convert')}</Button>
        </div>
        {busy && <p className="text-xs text-neutral-400">{t('notionImport.convertingHint')}</p>}
        {error && <p role="alert" className="text-xs text-rose-300">{error}</p>}
        {result && <ImportResultView result={result} warningLimit={12} />}
        <div className="flex justify-end gap-2">
          <Button variant="ghost" onClick={onClose}>{t('common.cancel')}</Button>
          {result && (
            <Button variant="primary" onClick={take}>{t('notionImport.take', { n: result.blocks.length })}</Button>
          )}
        </div>
      </div>
    </Modal>
  );
}
