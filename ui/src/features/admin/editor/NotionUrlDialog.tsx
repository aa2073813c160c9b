// "Import from Notion": the server converts a shared page; its blocks replace
// the editor's content.
import type { Editor } from '@tiptap/core';
import { useState } from 'react';
import { apiErrorMessage } from '@/shared/api';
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
      setError('先粘贴 Notion 页面 URL');
      return;
    }
    setBusy(true);
    setError(null);
    setResult(null);
    try {
      const r = await importNotionPage(url.trim());
      if (r.warnings.length) toast.info(`${r.warnings.length} 个块降级为段落（见清单）`);
      setResult(r);
    } catch (e) {
      setError(apiErrorMessage(e, '导入失败，请确认页面已 Share 给 KIVO 集成'));
    } finally {
      setBusy(false);
    }
  };
  const take = () => {
    if (!result) return;
    setContentInParts(editor, blocksToDocument(result.blocks), { emitUpdate: true, history: true });
    toast.success(`已导入 ${result.blocks.length} 块——保存后生效`);
    onClose();
  };
  return (
    <Modal open title="从 Notion 导入" onClose={onClose} closeLabel="取消">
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
          <Button variant="secondary" disabled={busy} onClick={() => void convert()}>{busy ? '转换中…' : '转换'}</Button>
        </div>
        {busy && <p className="text-xs text-neutral-400">转换中…（拉取页面 + 下载图片，通常几秒）</p>}
        {error && <p role="alert" className="text-xs text-rose-300">{error}</p>}
        {result && <ImportResultView result={result} warningLimit={12} />}
        <div className="flex justify-end gap-2">
          <Button variant="ghost" onClick={onClose}>取消</Button>
          {result && (
            <Button variant="primary" onClick={take}>{`导入到编辑器（${result.blocks.length} 块）`}</Button>
          )}
        </div>
      </div>
    </Modal>
  );
}
