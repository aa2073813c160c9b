// "Import Notion HTML": a whole exported page pasted in replaces the editor's content.
import type { Editor } from '@tiptap/core';
import { useState } from 'react';
import { Button, Modal, toast } from '@/shared/ui';
import { readNotionHtml } from './notionHtml';

export function NotionHtmlDialog({ editor, onClose }: { editor: Editor; onClose: () => void }) {
  const [html, setHtml] = useState('');
  const [error, setError] = useState<string | null>(null);
  const run = () => {
    if (!html.trim()) {
      setError('先粘贴 Notion HTML 导出内容');
      return;
    }
    const read = readNotionHtml(html, editor.extensionManager.extensions);
    if (!read) {
      setError('没解析到正文块，检查粘贴内容是否是 Notion 导出的 HTML');
      return;
    }
    editor.commands.setContent(read.doc, { emitUpdate: true });
    toast.success(`已导入 ${read.nodes} 块` + (read.relativeImages ? `（${read.relativeImages} 张图片为相对路径，需重新上传）` : ''));
    onClose();
  };
  return (
    <Modal open title="导入 Notion HTML" onClose={onClose} closeLabel="取消">
      <div className="flex flex-col gap-3 p-6">
        <textarea
          autoFocus
          aria-label="Notion HTML"
          rows={12}
          value={html}
          onChange={(e) => setHtml(e.target.value)}
          placeholder="<html>…</html>"
          className="w-full rounded-lg border border-white/10 bg-black/30 p-3 font-mono text-xs text-neutral-100 outline-none focus:ring-2 focus:ring-amber-200/40"
        />
        {error && <p role="alert" className="text-xs text-rose-300">{error}</p>}
        <div className="flex justify-end gap-2">
          <Button variant="ghost" onClick={onClose}>取消</Button>
          <Button variant="primary" onClick={run}>导入</Button>
        </div>
      </div>
    </Modal>
  );
}
