// The post body editor: the Chinese body on the left, the English one on the
// right. Each column is a fresh editor per post.
import type { HubPost, NoteBlock } from '@/domain/content';
import { t, useLang } from '@/shared/i18n';
import { NoteEditor } from './NoteEditor';

type Writer = (changes: Partial<HubPost>) => void;

const COLUMNS = [
  { field: 'blocks', key: 'zh', title: 'noteEditor.bodyZh', empty: 'noteEditor.emptyZh', placeholder: 'noteEditor.placeholderZh' },
  { field: 'blocksEn', key: 'en', title: 'noteEditor.bodyEn', empty: 'noteEditor.emptyEn', placeholder: 'noteEditor.placeholderEn' },
] as const;

export function NoteEditorColumns({ post, write }: { post: HubPost; write: Writer }) {
  useLang();
  return (
    <div className="grid grid-cols-2 gap-3" data-testid="note-editor-columns">
      {COLUMNS.map((c) => {
        const blocks: NoteBlock[] | undefined = post[c.field];
        return (
          <div key={c.key} className="flex min-w-0 flex-col gap-1.5">
            <div className="flex items-baseline justify-between text-xs">
              <span className="font-medium text-neutral-300">{t(c.title)}</span>
              <span className="text-neutral-500" data-testid={`blocks-count-${c.key}`}>{blocks?.length ? t('noteEditor.blocks', { n: blocks.length }) : t(c.empty)}</span>
            </div>
            <NoteEditor key={`${post.id}:${c.key}`} label={t(c.title)} initialBlocks={blocks} placeholder={t(c.placeholder)} onChange={(next) => write({ [c.field]: next })} />
          </div>
        );
      })}
    </div>
  );
}
