// The post body editor: the Chinese body on the left, the English one on the
// right. Each column is a fresh editor per post.
import type { HubPost, NoteBlock } from '@/domain/content';
import { NoteEditor } from './NoteEditor';

type Writer = (changes: Partial<HubPost>) => void;

const COLUMNS = [
  { field: 'blocks', key: 'zh', title: '中文正文', empty: '无正文', placeholder: '中文正文… 可直接粘贴 Notion HTML' },
  { field: 'blocksEn', key: 'en', title: '英文正文', empty: '无正文（英文用户读中文）', placeholder: 'English body… 可直接粘贴 Notion HTML' },
] as const;

export function NoteEditorColumns({ post, write }: { post: HubPost; write: Writer }) {
  return (
    <div className="grid grid-cols-2 gap-3" data-testid="note-editor-columns">
      {COLUMNS.map((c) => {
        const blocks: NoteBlock[] | undefined = post[c.field];
        return (
          <div key={c.key} className="flex min-w-0 flex-col gap-1.5">
            <div className="flex items-baseline justify-between text-xs">
              <span className="font-medium text-neutral-300">{c.title}</span>
              <span className="text-neutral-500" data-testid={`blocks-count-${c.key}`}>{blocks?.length ? `${blocks.length} 块` : c.empty}</span>
            </div>
            <NoteEditor key={`${post.id}:${c.key}`} label={c.title} initialBlocks={blocks} placeholder={c.placeholder} onChange={(next) => write({ [c.field]: next })} />
          </div>
        );
      })}
    </div>
  );
}
