// The content blocks the catalogue's editors wrote for a plugin, read in the
// view's language; a block left empty by its addresses' checks is not shown.
// What the editors wrote is marked as user content; the view's own labels are not.
import { localizedText, type ContentBlock, type LocalizedText } from '@/domain/catalog';
import { checkEmbedAddress, checkImageAddress, openLinksOutside, sanitizeNoteHtml } from '@/domain/content';
import { t } from '@/shared/i18n';
import { ComparisonCard } from './ComparisonCard';
import { FaqAccordion } from './FaqAccordion';

// Links look like the links of a note.
const PARAGRAPH =
  'note-body text-[15px] leading-relaxed text-neutral-300 [&_a]:text-amber-300 [&_a]:underline [&_a]:decoration-amber-300/40 [&_a]:underline-offset-4 [&_a:hover]:text-amber-200';
const PLAYER_PERMISSIONS = 'accelerometer; autoplay; clipboard-write; encrypted-media; gyroscope; picture-in-picture';

function Block({ block, language }: { block: ContentBlock; language: string }) {
  const read = (key: string) => localizedText(block.data[key] as LocalizedText | undefined, language);
  switch (block.type) {
    case 'heading': {
      const text = read('text');
      return text ? <h2 className="pt-2 text-xl font-semibold text-neutral-100" data-user-content>{text}</h2> : null;
    }
    case 'paragraph': {
      const html = sanitizeNoteHtml(read('html'));
      // Its links open in the desktop's browser, as a note's do.
      return html ? (
        <div className={PARAGRAPH} onClick={openLinksOutside} dangerouslySetInnerHTML={{ __html: html }} data-user-content />
      ) : null;
    }
    case 'image': {
      const url = checkImageAddress(read('url'));
      const caption = read('caption');
      return url ? (
        <figure data-user-content>
          <img src={url} alt={caption} className="w-full rounded-2xl border border-white/10" />
          {caption && <figcaption className="mt-2 text-sm text-neutral-400">{caption}</figcaption>}
        </figure>
      ) : null;
    }
    case 'comparison': {
      const beforeUrl = checkImageAddress(read('beforeUrl'));
      const afterUrl = checkImageAddress(read('afterUrl'));
      if (!beforeUrl && !afterUrl) return null;
      const caption = read('caption');
      const mode = block.data.mode === 'crossfade' ? 'crossfade' : 'slider';
      return (
        <ComparisonCard title={caption || t('detail.beforeAfter')} split="56%" beforeUrl={beforeUrl} afterUrl={afterUrl} mode={mode} caption={caption} />
      );
    }
    case 'video': {
      const url = checkEmbedAddress(read('embedUrl'));
      const caption = read('caption');
      return url ? (
        <figure>
          <iframe
            src={url}
            title={caption || t('detail.video')}
            allow={PLAYER_PERMISSIONS}
            allowFullScreen
            className="aspect-video w-full rounded-2xl border border-white/10"
          />
          {caption && <figcaption className="mt-2 text-sm text-neutral-400" data-user-content>{caption}</figcaption>}
        </figure>
      ) : null;
    }
    case 'faq': {
      const raw = Array.isArray(block.data.items) ? (block.data.items as Record<string, LocalizedText>[]) : [];
      const items = raw
        .map((item) => ({ q: localizedText(item?.q, language), a: localizedText(item?.a, language) }))
        .filter((item) => item.q.trim() || item.a.trim());
      return items.length > 0 ? (
        <section>
          <h2 className="mb-3 text-xl font-semibold text-neutral-100">{t('detail.faq')}</h2>
          <div data-user-content>
            <FaqAccordion items={items} />
          </div>
        </section>
      ) : null;
    }
    default:
      return null;
  }
}

export function ContentBlocks({ blocks, language }: { blocks: ContentBlock[]; language: string }) {
  return (
    <div className="flex flex-col gap-6">
      {blocks.map((block) => (
        <Block key={block.id} block={block} language={language} />
      ))}
    </div>
  );
}
