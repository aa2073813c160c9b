// The body of a post that reads from a Notion page: the server's conversion
// of the current address, shown as the Hub shows it, and turned into a local
// body on request.
import { useEffect, useRef, useState } from 'react';
import { NoteRenderer, openOutside, type HubPost } from '@/domain/content';
import { apiErrorMessage } from '@/shared/api';
import { t, useLang } from '@/shared/i18n';
import { Button, toast } from '@/shared/ui';
import { ImportResultView } from './ImportResultView';
import { importNotionPage, type NotionImportResult } from './notionImport';

type Writer = (changes: Partial<HubPost>) => void;

/**
 * `write`: the user's edits. `keep`: stores the conversion as the post's body, which is no edit
 * (opening a post converts its page again; nothing counts as unsaved by that).
 */
export function NotionPreview({ post, write, keep }: { post: HubPost; write: Writer; keep: Writer }) {
  const lang = useLang();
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
        setError(apiErrorMessage(e, t('notionImport.failed')));
        setBusy(false);
      },
    );
  }, [address]);

  const toLocal = () => {
    if (!result?.blocks.length) {
      toast.error(t('notionImport.nothingToImport'));
      return;
    }
    write({ blocks: result.blocks, contentSource: 'local' });
    toast.success(t('notionImport.convertedToLocal', { n: result.blocks.length }));
  };

  if (!address) return <p className="rounded-lg border border-dashed border-white/10 px-3 py-4 text-xs text-neutral-500">{t('notionImport.noAddress')}</p>;
  return (
    <div className="flex flex-col gap-2" data-testid="notion-preview">
      <div className="flex items-center gap-2">
        <Button variant="secondary" className="px-3 py-1 text-xs" disabled={busy} onClick={toLocal}>{t(busy ? 'notionImport.converting' : 'notionImport.toLocal')}</Button>
        <button type="button" className="text-xs text-amber-300 underline underline-offset-4" onClick={() => openOutside(address)}>
          {t('notionImport.openInNotion')}
        </button>
      </div>
      {busy && <p className="text-xs text-neutral-400">{t('notionImport.fetching')}</p>}
      {error && (
        <div role="alert" className="rounded-lg border border-rose-400/25 bg-rose-400/10 px-3 py-2 text-xs text-rose-200">
          <p>{t('notionImport.failedWith', { error })}</p>
          <p className="mt-1 text-rose-200/70">{t('notionImport.failedHint')}</p>
        </div>
      )}
      {result && (
        <>
          <ImportResultView result={result} warningLimit={6} />
          <div className="max-h-96 overflow-y-auto rounded-lg border border-white/8 bg-black/30 px-4 py-2">
            {result.blocks.length ? <NoteRenderer story={{ title: post.title, blocks: result.blocks }} lang={lang} /> : <p className="py-3 text-xs text-neutral-500">{t('notionImport.noBlocks')}</p>}
          </div>
        </>
      )}
    </div>
  );
}
