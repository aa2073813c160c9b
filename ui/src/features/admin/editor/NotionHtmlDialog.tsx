// "Import Notion HTML": a whole exported page pasted in replaces the editor's content.
// A field holding megabytes of text holds the page for seconds while it is laid
// out, so a long paste is kept aside and the field shows only its beginning.
import type { Editor } from '@tiptap/core';
import { useState } from 'react';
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
      setError('先粘贴 Notion HTML 导出内容');
      return;
    }
    const read = readNotionHtml(html, editor.schema);
    if (!read) {
      setError('没解析到正文块，检查粘贴内容是否是 Notion 导出的 HTML');
      return;
    }
    // Reading the export and drawing its first part are each a task of their own.
    setTimeout(() => {
      if (!editor.isDestroyed) setContentInParts(editor, read.doc, { emitUpdate: true, history: true });
    }, 0);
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
            {`已粘贴 ${html.length} 个字符（只显示开头）`}
            <Button variant="ghost" onClick={() => setHtml('')}>清空</Button>
          </p>
        )}
        {error && <p role="alert" className="text-xs text-rose-300">{error}</p>}
        <div className="flex justify-end gap-2">
          <Button variant="ghost" onClick={onClose}>取消</Button>
          <Button variant="primary" onClick={run}>导入</Button>
        </div>
      </div>
    </Modal>
  );
}
