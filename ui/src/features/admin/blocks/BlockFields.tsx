// The fields of one open content block, in the editing language.
import { Plus, Trash2 } from 'lucide-react';
import { useRef } from 'react';
import { CONTENT_BLOCK_LIMITS, type ContentBlock } from '@/domain/catalog';
import { sanitizeNoteHtml } from '@/domain/content';
import { t } from '@/shared/i18n';
import { Button } from '@/shared/ui';
import { ImageField, LimitedText } from '../plugins/fields';
import type { Localized } from '../api/adminTypes';
import { readLoc, writeLoc } from '../plugins/pluginForm';
import { toImageMap, toSingleImage, type EditLang, type FaqItem } from './blockModel';
import { RichTextField } from './RichTextField';

type Change = (block: ContentBlock) => void;
// Block data is outside input: a text field may hold anything.
const loc = (v: unknown) => (typeof v === 'string' || (v && typeof v === 'object') ? (v as Localized) : undefined);

/** One language's text of a block, within the bound the plugin page reads texts with. */
export function LocalizedInput({ value, onChange, lang, placeholder, textarea = false, rows = 2 }: { value: unknown; onChange: (v: Record<string, string>) => void; lang: EditLang; placeholder?: string; textarea?: boolean; rows?: number }) {
  return (
    <LimitedText
      value={readLoc(loc(value), lang)}
      limit={CONTENT_BLOCK_LIMITS.text}
      onChange={(next) => onChange(writeLoc(loc(value), lang, next))}
      label={placeholder}
      placeholder={placeholder}
      textarea={textarea}
      rows={rows}
    />
  );
}

export function LocalizedImageField({ value, onChange, label, uploadingLabel }: { value: unknown; onChange: (v: unknown) => void; label: string; uploadingLabel: string }) {
  const perLanguage = Boolean(value) && typeof value === 'object';
  if (!perLanguage) {
    return (
      <div className="flex flex-col gap-1.5">
        <ImageField label={label} value={typeof value === 'string' ? value : ''} onChange={onChange} uploadLabel={label} uploadingLabel={uploadingLabel} />
        <button type="button" title={t('blocks.perLanguageTitle')} onClick={() => onChange(toImageMap(value))} className="self-start text-xs text-amber-300 hover:text-amber-200">
          🌐{t('blocks.perLanguage')}
        </button>
      </div>
    );
  }
  const map = value as Record<string, string>;
  return (
    <div className="flex flex-col gap-2">
      {(['CN', 'EN'] as const).map((lang) => (
        <ImageField key={lang} label={t('blocks.imageIn', { label, language: t(`pluginEditor.lang${lang}`) })} value={map[lang] ?? ''} onChange={(v) => onChange({ ...map, [lang]: v })} uploadLabel={label} uploadingLabel={uploadingLabel} />
      ))}
      <button type="button" onClick={() => onChange(toSingleImage(value))} className="self-start text-xs text-amber-300 hover:text-amber-200">
        ↺{t('blocks.oneImage')}
      </button>
    </div>
  );
}

export function FaqItemsEditor({ items, onChange, lang }: { items: FaqItem[]; onChange: (items: FaqItem[]) => void; lang: EditLang }) {
  const set = (i: number, item: FaqItem) => onChange(items.map((x, j) => (j === i ? item : x)));
  return (
    <div className="flex flex-col gap-3">
      {items.map((item, i) => (
        <div key={i} className="flex flex-col gap-1.5 rounded-lg border border-white/8 p-3">
          <div className="flex items-center justify-between text-xs text-neutral-400">
            <span>{`#${i + 1}`}</span>
            <button type="button" title={t('blocks.removeQuestion')} aria-label={t('blocks.removeQuestion')} onClick={() => onChange(items.filter((_, j) => j !== i))} className="rounded p-1 hover:bg-white/10 hover:text-rose-300">
              <Trash2 className="h-3.5 w-3.5" aria-hidden />
            </button>
          </div>
          <LocalizedInput value={item.q} lang={lang} placeholder={t('blocks.question')} onChange={(q) => set(i, { ...item, q })} />
          <LocalizedInput value={item.a} lang={lang} placeholder={t('blocks.answer')} textarea rows={2} onChange={(a) => set(i, { ...item, a })} />
        </div>
      ))}
      <Button variant="ghost" className="self-start px-2 py-1 text-xs" onClick={() => onChange([...items, { q: '', a: '' }])}>
        <Plus className="h-3.5 w-3.5" aria-hidden />
        {t('blocks.addQuestion')}
      </Button>
    </div>
  );
}

/**
 * A paragraph's rich text, stored sanitised. The field is handed back the
 * editor's own HTML while the stored text is what its last change became, so
 * the sanitiser's rewriting (table widths, link attributes) never resets the
 * content under the cursor.
 */
export function ParagraphField({ value, onChange }: { value: string; onChange: (html: string) => void }) {
  const sent = useRef<{ raw: string; clean: string } | null>(null);
  const shown = sent.current && sent.current.clean === value ? sent.current.raw : value;
  return (
    <RichTextField
      value={shown}
      placeholder={t('blocks.paragraph')}
      onChange={(raw) => {
        const clean = raw ? sanitizeNoteHtml(raw) : '';
        sent.current = { raw, clean };
        onChange(clean);
      }}
    />
  );
}

export function BlockFields({ block, onChange, lang }: { block: ContentBlock; onChange: Change; lang: EditLang }) {
  const d = block.data ?? {};
  const set = (changes: Record<string, unknown>) => onChange({ ...block, data: { ...d, ...changes } });
  const caption = <LocalizedInput value={d.caption} lang={lang} placeholder={t('blocks.caption')} onChange={(c) => set({ caption: c })} />;
  switch (block.type) {
    case 'heading':
      return <LocalizedInput value={d.text} lang={lang} placeholder={t('blocks.heading')} onChange={(text) => set({ text })} />;
    case 'paragraph':
      return <ParagraphField key={lang} value={readLoc(loc(d.html), lang)} onChange={(html) => set({ html: writeLoc(loc(d.html), lang, html) })} />;
    case 'image':
      return (
        <div className="flex flex-col gap-2">
          <LocalizedImageField value={d.url} onChange={(url) => set({ url })} label={t('blocks.upload')} uploadingLabel={t('pluginEditor.uploading')} />
          {caption}
        </div>
      );
    case 'comparison':
      return (
        <div className="flex flex-col gap-2">
          <div role="tablist" className="flex gap-1">
            {(['slider', 'crossfade'] as const).map((mode) => (
              <button key={mode} type="button" role="tab" aria-selected={(d.mode ?? 'slider') === mode} onClick={() => set({ mode })} className={`rounded-md px-3 py-1 text-xs ${(d.mode ?? 'slider') === mode ? 'bg-white/10 text-white' : 'text-neutral-400'}`}>
                {t(mode === 'slider' ? 'blocks.slider' : 'blocks.crossfade')}
              </button>
            ))}
          </div>
          <LocalizedImageField value={d.beforeUrl} onChange={(beforeUrl) => set({ beforeUrl })} label={t('blocks.uploadBefore')} uploadingLabel={t('pluginEditor.uploading')} />
          <LocalizedImageField value={d.afterUrl} onChange={(afterUrl) => set({ afterUrl })} label={t('blocks.uploadAfter')} uploadingLabel={t('pluginEditor.uploading')} />
          {caption}
        </div>
      );
    case 'video':
      return (
        <div className="flex flex-col gap-2">
          <LocalizedInput value={d.embedUrl} lang={lang} placeholder={t('blocks.embedUrl')} onChange={(embedUrl) => set({ embedUrl })} />
          {caption}
        </div>
      );
    case 'faq':
      return <FaqItemsEditor items={Array.isArray(d.items) ? (d.items as FaqItem[]) : []} lang={lang} onChange={(items) => set({ items })} />;
    default:
      return <p className="text-xs text-neutral-500">{t('blocks.unknown', { type: block.type })}</p>;
  }
}
