// The plugin editor overlay: create or edit a record, its package and its
// language files, and the blocks of its detail page.
import { useEffect, useState } from 'react';
import { apiErrorMessage } from '@/shared/api';
import type { ContentBlock } from '@/domain/catalog';
import { t, useLang } from '@/shared/i18n';
import { Button, Modal } from '@/shared/ui';
import { BlockListEditor } from '../blocks/BlockListEditor';
import type { AdminPlugin, PluginForm } from '../api/adminTypes';
import { useAdminPluginStore } from './adminPluginStore';
import { Field, INPUT, ImageField, Message, Section } from './fields';
import { LanguageCards } from './LanguageFiles';
import { PackageUploader } from './PackageUploader';
import { PLUGIN_TYPES, formFromRecord, readLoc, writeLoc, type EditLang } from './pluginForm';
import { usePluginForm } from './usePluginForm';

// The tabs name each language in itself; the field labels name it in the interface's language.
const LANG_TAB: Record<EditLang, string> = { CN: '中文', EN: 'English' };

export function PluginEditor() {
  useLang();
  const { open, editingPluginId, plugins, loading, error: storeError, createPlugin, updatePlugin, closePanel } = useAdminPluginStore();
  const [createdId, setCreatedId] = useState<string | null>(null);
  const targetId = createdId ?? editingPluginId;
  const record: AdminPlugin | null = (targetId && plugins.find((p) => p.id === targetId)) || null;
  const editing = record !== null;
  const waiting = Boolean(targetId) && !record && loading;

  const { form, setForm, files, setFiles } = usePluginForm(open ? (targetId ?? 'new') : null, record);
  const [lang, setLang] = useState<EditLang>('CN');
  const [saving, setSaving] = useState(false);
  const [saveError, setSaveError] = useState<string | null>(null);
  const [success, setSuccess] = useState<string | null>(null);
  const [tag, setTag] = useState('');

  // A save's lines stay when the server's answer replaces the record; another plugin (or a new one) starts without them.
  useEffect(() => {
    setSuccess(null);
    setSaveError(null);
  }, [open, editingPluginId]);

  if (!open) return null;
  const patch = (changes: Partial<PluginForm>) => setForm((f) => ({ ...f, ...changes }));
  const close = () => {
    closePanel();
    setCreatedId(null);
    setLang('CN');
    setSaveError(null);
    setSuccess(null);
  };
  const save = async () => {
    setSaving(true);
    setSaveError(null);
    setSuccess(null);
    try {
      if (editing && record) {
        const sent = form;
        const saved = await updatePlugin(record.id, sent);
        // The server's answer is what the form shows next, unless typing went on meanwhile.
        setForm((f) => (f === sent ? formFromRecord(saved) : f));
        setSuccess(t('pluginEditor.updated', { name: form.name }));
      } else {
        const made = await createPlugin(form);
        setCreatedId(made.id);
        setSuccess(t('pluginEditor.created', { name: form.name }));
      }
    } catch (e) {
      setSaveError(apiErrorMessage(e, t('pluginEditor.saveFailed')));
    } finally {
      setSaving(false);
    }
  };
  const addTag = () => {
    const text = tag.trim();
    if (!text || form.tags.includes(text)) return;
    patch({ tags: [...form.tags, text] });
    setTag('');
  };
  const label = t(`pluginEditor.lang${lang}`);

  return (
    <Modal open title={editing ? t('pluginEditor.editTitle', { name: record.name }) : t('pluginEditor.newTitle')} userTitle={editing} label={t('pluginEditor.label')} closeLabel={t('common.close')} onClose={close} width="max-w-3xl">
      {waiting ? (
        <p className="p-6 text-sm text-neutral-400">{t('admin.plugins.loading')}</p>
      ) : (
        <div className="flex flex-col gap-4 p-6">
          <Message error={storeError} />
          <Message error={saveError} success={success} />
          <div role="tablist" aria-label={t('pluginEditor.editingLanguage')} className="flex gap-1">
            {(['CN', 'EN'] as const).map((l) => (
              <button key={l} type="button" role="tab" aria-selected={l === lang} onClick={() => setLang(l)} className={`rounded-md px-3 py-1 text-sm ${l === lang ? 'bg-white/10 text-white' : 'text-neutral-400'}`}>
                {LANG_TAB[l]}
              </button>
            ))}
          </div>
          <Section title={t('pluginEditor.basicInfo')}>
            <Field label={t('pluginEditor.name', { label })}>
              <input className={INPUT} placeholder={t('pluginEditor.namePlaceholder')} value={readLoc(form.nameLoc, lang) || form.name} onChange={(e) => patch({ nameLoc: writeLoc(form.nameLoc, lang, e.target.value), name: e.target.value })} />
            </Field>
            <Field label={t('pluginEditor.slug')} note={editing ? t('pluginEditor.readOnly') : undefined}>
              <input className={INPUT} placeholder="plugin-slug" value={form.slug} disabled={editing} onChange={(e) => patch({ slug: e.target.value })} />
            </Field>
            <Field label={t('pluginEditor.description', { label })}>
              <textarea rows={2} className={INPUT} placeholder={t('pluginEditor.descriptionPlaceholder')} value={readLoc(form.descriptionLoc, lang) || form.description} onChange={(e) => patch({ descriptionLoc: writeLoc(form.descriptionLoc, lang, e.target.value), description: e.target.value })} />
            </Field>
            <Field label={t('pluginEditor.cardDescription', { label })} note={t('pluginEditor.cardDescriptionNote')}>
              <input className={INPUT} value={readLoc(form.cardDescriptionLoc, lang)} onChange={(e) => patch({ cardDescriptionLoc: writeLoc(form.cardDescriptionLoc, lang, e.target.value) })} />
            </Field>
            <div className="grid grid-cols-2 gap-3">
              <Field label={t('pluginEditor.type')}>
                <select className={INPUT} value={form.type} onChange={(e) => patch({ type: e.target.value })}>
                  {PLUGIN_TYPES.map((type) => <option key={type} value={type}>{type}</option>)}
                </select>
              </Field>
              <Field label={t('pluginEditor.category')}>
                <input className={INPUT} placeholder={t('pluginEditor.categoryPlaceholder')} value={form.category} onChange={(e) => patch({ category: e.target.value })} />
              </Field>
            </div>
            <div className="flex flex-col gap-1.5 text-xs font-medium text-neutral-400">
              <span>{t('pluginEditor.tags')}<span className="ml-1 font-normal text-neutral-600">{t('pluginEditor.tagsNote')}</span></span>
              <div className="flex flex-wrap items-center gap-1.5">
                {form.tags.map((tag) => (
                  <span key={tag} className="flex items-center gap-1 rounded-full bg-white/8 px-2 py-0.5 text-neutral-200" data-user-content>
                    {tag}
                    <button type="button" title={t('pluginEditor.removeTag', { tag })} aria-label={t('pluginEditor.removeTag', { tag })} onClick={() => patch({ tags: form.tags.filter((x) => x !== tag) })}>×</button>
                  </span>
                ))}
                <input aria-label={t('pluginEditor.addTag')} placeholder={t('pluginEditor.addTag')} maxLength={24} value={tag} onChange={(e) => setTag(e.target.value)} onKeyDown={(e) => e.key === 'Enter' && addTag()} className={`${INPUT} w-36 py-1`} />
                <Button variant="ghost" className="px-2 py-1 text-xs" onClick={addTag}>{t('pluginEditor.add')}</Button>
              </div>
            </div>
            <div className="grid grid-cols-[8rem_1fr] gap-3">
              <Field label={t('pluginEditor.iconLetter')}>
                <input className={INPUT} placeholder="L" maxLength={2} value={form.iconLetter ?? ''} onChange={(e) => patch({ iconLetter: e.target.value || null })} />
              </Field>
              <ImageField label={t('pluginEditor.coverImage')} value={form.coverUrl ?? ''} onChange={(v) => patch({ coverUrl: v || null })} />
            </div>
          </Section>
          <Section title={t('pluginEditor.packageDelivery')} note={t('pluginEditor.packageDeliveryNote')}>
            {editing ? <PackageUploader pluginId={record.id} version={form.version} /> : <p className="text-xs text-neutral-500">{t('pluginEditor.packageFirst')}</p>}
          </Section>
          <Section title={t('pluginEditor.languageVersions')} note={t('pluginEditor.languageVersionsNote')}>
            {editing ? (
              <>
                <Field label={t('pluginEditor.pluginVersion')} note={t('pluginEditor.pluginVersionNote')}>
                  <input className={`${INPUT} w-40`} placeholder="1.0.0" value={form.version} onChange={(e) => patch({ version: e.target.value })} />
                </Field>
                <Field label={t('pluginEditor.versionNotes', { label })} note={t('pluginEditor.versionNotesNote')}>
                  <textarea rows={3} className={INPUT} value={readLoc(form.versionNotes, lang)} onChange={(e) => patch({ versionNotes: writeLoc(form.versionNotes, lang, e.target.value) })} />
                </Field>
                <LanguageCards pluginId={record.id} version={form.version} languages={form.languages} setLanguages={(languages) => patch({ languages })} files={files} setFiles={setFiles} />
              </>
            ) : (
              <p className="text-xs text-neutral-500">{t('pluginEditor.languagesFirst')}</p>
            )}
          </Section>
          <Section title={t('pluginEditor.contentBlocks')} note={t('pluginEditor.contentBlocksNote')}>
            <BlockListEditor
              blocks={form.contentBlocks as ContentBlock[]}
              onChange={(contentBlocks) => patch({ contentBlocks })}
              lang={lang}
              declaredLangs={form.languages.filter((l) => l === 'CN' || l === 'EN')}
            />
          </Section>
          <footer className="flex flex-wrap items-center justify-between gap-3 border-t border-white/8 pt-4">
            <label className="flex items-center gap-2 text-sm text-neutral-200">
              <input type="checkbox" checked={form.isPublished} disabled={!editing} onChange={(e) => patch({ isPublished: e.target.checked })} />
              {t('pluginEditor.published')}
              <span className="text-xs text-neutral-500">
                {t(form.isPublished ? 'pluginEditor.currentPublished' : editing ? 'pluginEditor.currentHidden' : 'pluginEditor.draftFirst')}
              </span>
            </label>
            <div className="flex gap-2">
              <Button variant="ghost" onClick={close}>{t('pluginEditor.cancel')}</Button>
              <Button variant="primary" disabled={saving || !form.name || !form.slug} onClick={() => void save()}>
                {t(saving ? 'pluginEditor.saving' : editing ? 'pluginEditor.saveChanges' : 'pluginEditor.create')}
              </Button>
            </div>
          </footer>
        </div>
      )}
    </Modal>
  );
}

