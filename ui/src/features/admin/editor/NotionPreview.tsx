// The body of a post that reads from a Notion page: the server's conversion
// of the current address, shown as the Hub shows it, and turned into a local
// body on request.
import { useEffect, useRef, useState } from 'react';
import { NoteRenderer, openOutside, type HubPost } from '@/domain/content';
import { apiErrorMessage } from '@/shared/api';
import { Button, toast } from '@/shared/ui';
import { ImportResultView } from './ImportResultView';
import { importNotionPage, type NotionImportResult } from './notionImport';

type Writer = (changes: Partial<HubPost>) => void;

/**
 * `write`: the user's edits. `keep`: stores the conversion as the post's body, which is no edit
 * (opening a post converts its page again; nothing counts as unsaved by that).
 */
export function NotionPreview({ post, write, keep }: { post: HubPost; write: Writer; keep: Writer }) {
  const address = (post.notionUrl ?? '').trim();
  const [result, setResult] = useState<NotionImportResult | null>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const converted = useRef('');
  const latest = useRef('');
  const keepRef = useRef(keep);
  keepRef.current = keep;

  useEffect(() => {
    latest.current = address;
    if (!address || address === converted.current) return;
    converted.current = address;
    setBusy(true);
    setError(null);
    setResult(null);
    importNotionPage(address).then(
      (r) => {
        if (latest.current !== address) return;
        setResult(r);
        setBusy(false);
        if (r.blocks.length) keepRef.current({ blocks: r.blocks });
      },
      (e: unknown) => {
        if (latest.current !== address) return;
        setError(apiErrorMessage(e, '转换失败'));
        setBusy(false);
      },
    );
  }, [address]);

  const toLocal = () => {
    if (!result?.blocks.length) {
      toast.error('没有可导入的正文块');
      return;
    }
    write({ blocks: result.blocks, contentSource: 'local' });
    toast.success(`已解析 ${result.blocks.length} 块，切换到本地编辑模式`);
  };

  if (!address) return <p className="rounded-lg border border-dashed border-white/10 px-3 py-4 text-xs text-neutral-500">粘贴 Notion 页面 URL 后自动拉取内容预览。</p>;
  return (
    <div className="flex flex-col gap-2" data-testid="notion-preview">
      <div className="flex items-center gap-2">
        <Button variant="secondary" className="px-3 py-1 text-xs" disabled={busy} onClick={toLocal}>{busy ? '解析中...' : '解析到本地'}</Button>
        <button type="button" className="text-xs text-amber-300 underline underline-offset-4" onClick={() => openOutside(address)}>
          在 Notion 中查看
        </button>
      </div>
      {busy && <p className="text-xs text-neutral-400">正在从 Notion 拉取内容（服务器转换中）...</p>}
      {error && (
        <div role="alert" className="rounded-lg border border-rose-400/25 bg-rose-400/10 px-3 py-2 text-xs text-rose-200">
          <p>{`转换失败：${error}`}</p>
          <p className="mt-1 text-rose-200/70">请检查 URL 是否正确、页面已公开，或服务器 NOTION_API_KEY 已配置</p>
        </div>
      )}
      {result && (
        <>
          <ImportResultView result={result} warningLimit={6} />
          <div className="max-h-96 overflow-y-auto rounded-lg border border-white/8 bg-black/30 px-4 py-2">
            {result.blocks.length ? <NoteRenderer story={{ title: post.title, blocks: result.blocks }} lang="zh" /> : <p className="py-3 text-xs text-neutral-500">页面没有可展示的正文块</p>}
          </div>
        </>
      )}
    </div>
  );
}
