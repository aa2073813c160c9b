// The plugin detail page's blocks: reorder by buttons or by dragging a grip,
// one block open at a time, a summary and the missing-language badge on each.
import { ChevronDown, ChevronUp, Columns2, GripVertical, Heading, HelpCircle, Image, Pencil, Pilcrow, Trash2, Video, type LucideIcon } from 'lucide-react';
import { useRef, useState, type PointerEvent as ReactPointerEvent } from 'react';
import type { ContentBlock } from '@/domain/catalog';
import { t, useLang } from '@/shared/i18n';
import { BlockFields } from './BlockFields';
import { BLOCK_TYPES, blockLabel, blockSummary, missingLanguages, moveBlock, newBlock, type BlockType, type EditLang } from './blockModel';

const ICONS: Record<BlockType, LucideIcon> = { heading: Heading, paragraph: Pilcrow, image: Image, comparison: Columns2, video: Video, faq: HelpCircle };

function IconButton({ title, icon: Icon, disabled, onClick }: { title: string; icon: LucideIcon; disabled?: boolean; onClick: () => void }) {
  return (
    <button type="button" title={title} aria-label={title} disabled={disabled} onClick={onClick} className="rounded-md p-1.5 text-neutral-400 hover:bg-white/10 hover:text-white disabled:opacity-30">
      <Icon className="h-3.5 w-3.5" aria-hidden />
    </button>
  );
}

export function BlockListEditor({ blocks, onChange, lang, declaredLangs }: { blocks: ContentBlock[]; onChange: (blocks: ContentBlock[]) => void; lang: EditLang; declaredLangs: string[] }) {
  useLang();
  const [openId, setOpenId] = useState<string | null>(null);
  const drag = useRef<{ id: string; index: number } | null>(null);
  const latest = useRef(blocks);
  latest.current = blocks;

  const startDrag = (id: string, index: number) => (e: ReactPointerEvent<HTMLElement>) => {
    e.preventDefault();
    e.currentTarget.setPointerCapture(e.pointerId);
    drag.current = { id, index };
  };
  const dragMove = (e: ReactPointerEvent<HTMLElement>) => {
    const d = drag.current;
    if (!d) return;
    const over = document.elementFromPoint(e.clientX, e.clientY)?.closest<HTMLElement>('[data-block-id]');
    if (!over) return;
    const target = latest.current.findIndex((b) => b.id === over.dataset.blockId);
    if (target < 0 || target === d.index) return;
    const next = moveBlock(latest.current, d.index, target);
    latest.current = next;
    d.index = target;
    onChange(next);
  };
  const endDrag = () => {
    drag.current = null;
  };

  return (
    <div className="flex flex-col gap-2" data-testid="block-list">
      {blocks.map((block, i) => {
        const missing = missingLanguages(block, declaredLangs);
        const open = openId === block.id;
        return (
          <div key={block.id} data-block-id={block.id} data-testid="content-block" className={`rounded-lg border ${open ? 'border-amber-300/30 bg-white/4' : 'border-white/8 bg-white/2'}`}>
            <div className="flex items-center gap-2 px-2 py-1.5">
              <span title={t('blocks.grip')} data-testid="block-grip" className="cursor-grab touch-none rounded p-1 text-neutral-500 hover:text-neutral-200" onPointerDown={startDrag(block.id, i)} onPointerMove={dragMove} onPointerUp={endDrag} onPointerCancel={endDrag}>
                <GripVertical className="h-4 w-4" aria-hidden />
              </span>
              <span className="shrink-0 text-xs font-semibold text-neutral-200">{blockLabel(block.type)}</span>
              <span className="min-w-0 flex-1 truncate text-xs text-neutral-500" data-testid="block-summary" data-user-content>{blockSummary(block, lang)}</span>
              {missing.length > 0 && (
                <span title={t('blocks.missingTitle')} className="shrink-0 rounded-full bg-amber-300/15 px-2 py-0.5 text-[10px] text-amber-200">
                  {t('blocks.missing', { langs: missing.join(' ') })}
                </span>
              )}
              <IconButton title={t('blocks.moveUp')} icon={ChevronUp} disabled={i === 0} onClick={() => onChange(moveBlock(blocks, i, i - 1))} />
              <IconButton title={t('blocks.moveDown')} icon={ChevronDown} disabled={i === blocks.length - 1} onClick={() => onChange(moveBlock(blocks, i, i + 1))} />
              <IconButton title={t('blocks.edit')} icon={Pencil} onClick={() => setOpenId(open ? null : block.id)} />
              <IconButton title={t('blocks.remove')} icon={Trash2} onClick={() => onChange(blocks.filter((b) => b.id !== block.id))} />
            </div>
            {open && (
              <div className="border-t border-white/8 p-3">
                <BlockFields block={block} lang={lang} onChange={(next) => onChange(latest.current.map((b) => (b.id === block.id ? next : b)))} />
              </div>
            )}
          </div>
        );
      })}
      <div className="flex flex-wrap items-center gap-1.5 pt-1">
        <span className="text-xs text-neutral-500">{t('blocks.add')}</span>
        {BLOCK_TYPES.map((type) => {
          const Icon = ICONS[type];
          return (
            <button
              key={type}
              type="button"
              onClick={() => {
                const block = newBlock(type);
                onChange([...blocks, block]);
                setOpenId(block.id);
              }}
              className="inline-flex items-center gap-1 rounded-md border border-white/10 bg-white/4 px-2 py-1 text-xs text-neutral-200 hover:bg-white/10"
            >
              <Icon className="h-3.5 w-3.5" aria-hidden /> {blockLabel(type)}
            </button>
          );
        })}
      </div>
    </div>
  );
}
