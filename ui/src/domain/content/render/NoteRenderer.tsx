// An article body: note blocks as page elements. Blocks are bounded before
// they are drawn, and addresses go through the link and image checks.
import type { ReactNode } from 'react';
import type { Lang } from '../../../shared/i18n';
import { checkImageAddress, checkLinkAddress } from '../model/addresses';
import type { CalloutTone, HubPost, NoteBlock } from '../model/hubPost';
import { boundNoteBlocks } from '../model/noteBlocks';
import { openLinksOutside } from './outsideLinks';

const CALLOUT_TONES: Record<CalloutTone, string> = {
  blue: 'border-sky-400/25 bg-sky-400/10',
  yellow: 'border-amber-300/25 bg-amber-300/10',
  teal: 'border-teal-300/25 bg-teal-300/10',
  purple: 'border-violet-400/25 bg-violet-400/10',
  green: 'border-emerald-400/25 bg-emerald-400/10',
  orange: 'border-orange-400/25 bg-orange-400/10',
  red: 'border-rose-400/25 bg-rose-400/10',
  default: 'border-white/10 bg-white/[0.04]',
};

const HEADINGS = {
  1: 'mt-10 text-2xl font-semibold',
  2: 'mt-8 text-xl font-semibold',
  3: 'mt-6 text-lg font-semibold',
} as const;

/** The body for the interface language: the English one when asked and present. */
export function storyBlocks(story: Pick<HubPost, 'blocks' | 'blocksEn'>, lang: Lang): NoteBlock[] {
  const chosen = lang === 'en' && story.blocksEn?.length ? story.blocksEn : story.blocks;
  return boundNoteBlocks(chosen)?.blocks ?? [];
}

function Block({ block, title }: { block: NoteBlock; title: string }): ReactNode {
  switch (block.type) {
    case 'heading': {
      const Tag = (`h${block.level + 1}` as 'h2' | 'h3' | 'h4');
      return (
        <Tag data-level={block.level} className={`note-heading font-display text-neutral-50 ${HEADINGS[block.level] ?? HEADINGS[2]}`}>
          {block.text}
        </Tag>
      );
    }
    case 'callout':
      return (
        <div data-tone={block.tone} className={`my-4 flex gap-3 rounded-xl border px-4 py-3 ${CALLOUT_TONES[block.tone] ?? CALLOUT_TONES.default}`}>
          <span aria-hidden className="shrink-0 text-lg leading-6">{block.icon}</span>
          <p className="text-[15px] leading-6 text-neutral-200">{block.text}</p>
        </div>
      );
    case 'link': {
      const href = checkLinkAddress(block.href);
      const label = block.text || block.href;
      return (
        <p className="my-3 text-[15px] leading-7">
          {href ? (
            <a href={href} target="_blank" rel="noopener noreferrer" className="text-amber-300 underline decoration-amber-300/40 underline-offset-4 hover:text-amber-200">
              {label}
            </a>
          ) : (
            <span className="text-neutral-300">{label}</span>
          )}
        </p>
      );
    }
    case 'image': {
      const src = checkImageAddress(block.src);
      if (!src) return null;
      return (
        <figure className="my-6">
          <img src={src} alt={block.caption || title} loading="lazy" draggable={false} className="w-full rounded-xl border border-white/10" />
          {block.caption && <figcaption className="mt-2 text-center text-xs text-neutral-500">{block.caption}</figcaption>}
        </figure>
      );
    }
    case 'table':
      return (
        <div className="my-5 overflow-x-auto rounded-xl border border-white/10">
          <table className="w-full border-collapse text-left text-sm">
            {block.headers.length > 0 && (
              <thead className="bg-white/[0.05] text-neutral-200">
                <tr>
                  {block.headers.map((h, i) => (
                    <th key={i} className="border-b border-white/10 px-3 py-2 font-semibold">{h}</th>
                  ))}
                </tr>
              </thead>
            )}
            <tbody className="text-neutral-300">
              {block.rows.map((row, r) => (
                <tr key={r} className="border-t border-white/5 first:border-t-0">
                  {row.map((cell, c) => (
                    <td key={c} className="px-3 py-2 align-top">{cell}</td>
                  ))}
                </tr>
              ))}
            </tbody>
          </table>
        </div>
      );
    case 'columns':
      return (
        <div className="my-4 grid gap-6" style={{ gridTemplateColumns: `repeat(${Math.max(1, block.columns.length)}, minmax(0, 1fr))` }}>
          {block.columns.map((column, i) => (
            <div key={i} className="min-w-0">
              {column.map((b, j) => (
                <Block key={j} block={b} title={title} />
              ))}
            </div>
          ))}
        </div>
      );
    case 'list': {
      const Tag = block.ordered ? 'ol' : 'ul';
      return (
        <Tag className={`my-3 space-y-1.5 pl-6 text-[15px] leading-7 text-neutral-300 ${block.ordered ? 'list-decimal' : 'list-disc'}`}>
          {block.items.map((item, i) => (
            <li key={i}>{item}</li>
          ))}
        </Tag>
      );
    }
    case 'divider':
      return <hr className="my-8 border-white/10" />;
    default:
      return <p className="my-3 text-[15px] leading-7 text-neutral-300">{(block as { text?: string }).text ?? ''}</p>;
  }
}

export function NoteRenderer({ story, lang }: { story: Pick<HubPost, 'title' | 'blocks' | 'blocksEn'>; lang: Lang }) {
  const blocks = storyBlocks(story, lang);
  return (
    <div className="note-renderer" onClick={openLinksOutside}>
      {blocks.map((block, i) => (
        <Block key={i} block={block} title={story.title} />
      ))}
    </div>
  );
}
