// The editor window of one post: every field written to the posts store as
// it changes, the status actions that save through the server
// synchronisation, and a close that asks before it drops changes.
import { useEffect, useRef, useState, type ReactNode } from 'react';
import {
  effectivePostStatus,
  POST_STATUSES,
  POST_TEXT_LIMITS,
  POST_TYPES,
  TONES,
  useContentPostStore,
  VISUALS,
  type HubPost,
  type PostStatus,
  type PostType,
  type Tone,
  type Visual,
} from '@/domain/content';
import { t } from '@/shared/i18n';
import { Button, ConfirmDialog, Modal, Switch } from '@/shared/ui';
import { NoteEditorColumns } from '../editor/NoteEditorColumns';
import { NotionPreview } from '../editor/NotionPreview';
import { Field, INPUT, LimitedText } from '../plugins/fields';
import { StatusBadge } from './contentBits';
import { statusLabel, toneLabel, typeLabel, visualLabel } from './contentLabels';
import { deleteUploads, keepDerived, savePostWithStatus, writePost } from './contentActions';
import { dateTimeFieldValue, editedText, idForTitle, isBlankPost } from './contentModel';
import { useEditorSession } from './editorSession';
import { FloatingPreview } from './FloatingPreview';
import { MediaSection } from './MediaSection';
import { PlacementMatrix, RelatedPlugins } from './PublishSection';

function Block({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="flex flex-col gap-3 rounded-xl border border-white/8 bg-white/2 p-4">
      <h3 className="text-sm font-semibold text-neutral-100">{title}</h3>
      {children}
    </section>
  );
}

interface Props {
  postId: string;
  onIdChange: (id: string) => void;
  onClose: () => void;
  onCrop: (id: string) => void;
}

export function ContentEditor({ postId, onIdChange, onClose, onCrop }: Props) {
  const post = useContentPostStore((s) => s.posts.find((p) => p.id === postId));
  const baselineRequests = useEditorSession((s) => s.baselineRequests);
  // The copy kept when the window opened (or last saved) and its canonical text.
  const [baseline, setBaseline] = useState(() => ({ copy: post, text: editedText(post) }));
  const uploads = useRef<string[]>([]);
  const [syncError, setSyncError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const [asking, setAsking] = useState<'leave' | 'draft' | null>(null);
  const [preview, setPreview] = useState(false);

  const postIdRef = useRef(postId);
  postIdRef.current = postId;
  const retake = () => {
    const current = useContentPostStore.getState().posts.find((p) => p.id === postIdRef.current);
    setBaseline({ copy: current, text: editedText(current) });
  };
  // The crop and video windows ask for a new baseline after they save.
  const seenRequests = useRef(baselineRequests);
  useEffect(() => {
    if (seenRequests.current === baselineRequests) return;
    seenRequests.current = baselineRequests;
    const current = useContentPostStore.getState().posts.find((p) => p.id === postIdRef.current);
    setBaseline({ copy: current, text: editedText(current) });
  }, [baselineRequests]);

  if (!post) return null;
  const dirty = editedText(post) !== baseline.text;
  const write = (patch: Partial<HubPost>) => writePost(post.id, patch);

  const setTitle = (title: string) => {
    const id = idForTitle(post, title, useContentPostStore.getState().posts, baseline.copy?.id);
    if (id && id !== post.id) {
      write({ title, id });
      onIdChange(id);
    } else write({ title });
  };

  const close = () => {
    if (isBlankPost(post)) {
      useContentPostStore.getState().removePost(post.id);
      onClose();
    } else if (dirty) setAsking('leave');
    else onClose();
  };
  const leave = () => {
    const kept = baseline.copy;
    // A new post's kept copy is blank: leaving drops it rather than keeping an empty draft.
    if (!kept || isBlankPost(kept)) useContentPostStore.getState().removePost(post.id);
    else useContentPostStore.getState().setPosts((posts) => posts.map((p) => (p.id === post.id ? kept : p)));
    void deleteUploads(uploads.current.splice(0));
    setAsking(null);
    onClose();
  };

  const save = async (status: PostStatus) => {
    setSaving(true);
    setSyncError(null);
    const outcome = await savePostWithStatus(useContentPostStore.getState().posts.find((p) => p.id === post.id) ?? post, status, uploads.current);
    setSaving(false);
    if (outcome.ok) retake();
    else setSyncError(outcome.reason);
  };

  const effective = effectivePostStatus(post);
  const actions: ReactNode =
    post.status === 'archived' ? (
      <Button variant="secondary" disabled={saving} onClick={() => void save('draft')}>{t('adminContent.backToDraft')}</Button>
    ) : post.status === 'draft' ? (
      <>
        <Button variant="secondary" disabled={saving} onClick={() => void save('draft')}>{t('adminContent.saveDraft')}</Button>
        <Button variant="secondary" disabled={saving} onClick={() => void save('scheduled')}>{t('adminContent.schedule')}</Button>
        <Button variant="primary" disabled={saving} onClick={() => void save('published')}>{t('adminContent.publish')}</Button>
      </>
    ) : (
      <>
        <Button variant="primary" disabled={saving} onClick={() => void save(post.status)}>{t('adminContent.saveChanges')}</Button>
        {post.status === 'scheduled' && <Button variant="secondary" disabled={saving} onClick={() => void save('published')}>{t('adminContent.publishNow')}</Button>}
        <Button variant="ghost" disabled={saving} onClick={() => setAsking('draft')}>{t('adminContent.toDraft')}</Button>
      </>
    );

  return (
    <Modal open title={post.title || t('adminContent.untitled')} userTitle={Boolean(post.title)} label={t('adminContent.editorLabel')} closeLabel={t('adminContent.closeEditor')} onClose={close} width="max-w-6xl" backdropMovesWindow>
      <div className="flex flex-col gap-4 p-6" data-testid="content-editor" data-dirty={dirty ? 'true' : 'false'}>
        <div className="flex flex-wrap items-center gap-2">
          <StatusBadge status={effective} />
          {dirty && <span className="text-xs text-amber-300">{t('adminContent.unsaved')}</span>}
          <div className="ml-auto flex flex-wrap items-center gap-2">
            <Switch checked={preview} onChange={setPreview} label={t('adminContent.preview')} />
            {actions}
          </div>
        </div>
        {syncError && (
          <p role="alert" className="rounded-lg border border-amber-300/30 bg-amber-300/10 px-3 py-2 text-xs text-amber-200" data-testid="sync-error">
            {syncError}
          </p>
        )}
        <Block title={t('adminContent.sectionBasics')}>
          <Field label={t('adminContent.fieldTitle')}>
            <LimitedText value={post.title} limit={POST_TEXT_LIMITS.title} onChange={setTitle} />
          </Field>
          <div className="grid grid-cols-2 gap-3">
            <Field label={t('adminContent.fieldKicker')}>
              <LimitedText lang="en" placeholder={t('adminContent.kickerPlaceholder')} value={post.kicker} limit={POST_TEXT_LIMITS.kicker} onChange={(kicker) => write({ kicker })} />
            </Field>
            <Field label={t('adminContent.fieldType')}>
              <select className={INPUT} value={post.type} onChange={(e) => write({ type: e.target.value as PostType })}>
                {POST_TYPES.map((type) => (
                  <option key={type} value={type}>{typeLabel(type)}</option>
                ))}
              </select>
            </Field>
          </div>
        </Block>
        <Block title={t('adminContent.sectionBody')}>
          <div className="flex items-center gap-3">
            <div role="tablist" aria-label={t('adminContent.bodySource')} className="flex gap-1">
              {(['notion-url', 'local'] as const).map((source) => (
                <button key={source} type="button" role="tab" aria-selected={post.contentSource === source} onClick={() => write({ contentSource: source })} className={`rounded-md px-3 py-1 text-sm ${post.contentSource === source ? 'bg-white/10 text-white' : 'text-neutral-400 hover:text-neutral-200'}`}>
                  {t(source === 'local' ? 'adminContent.sourceLocal' : 'adminContent.sourceNotion')}
                </button>
              ))}
            </div>
            <span className="text-xs text-neutral-500">{t(post.contentSource === 'local' ? 'adminContent.sourceLocalHint' : 'adminContent.sourceNotionHint')}</span>
          </div>
          <div className="grid grid-cols-2 gap-3">
            <Field label={t('adminContent.notionUrl')}>
              <input className={INPUT} placeholder="https://www.notion.so/…" value={post.notionUrl ?? ''} onChange={(e) => write({ notionUrl: e.target.value })} />
            </Field>
            <Field label={t('adminContent.notionUrlEn')}>
              <input className={INPUT} placeholder="https://www.notion.so/…" value={post.notionUrlEn ?? ''} onChange={(e) => write({ notionUrlEn: e.target.value })} />
            </Field>
          </div>
          {post.contentSource === 'local' ? <NoteEditorColumns post={post} write={write} /> : <NotionPreview post={post} write={write} keep={(patch) => keepDerived(post.id, patch)} />}
          <Field label={t('adminContent.externalUrl')}>
            <input className={INPUT} placeholder="https://…" value={post.externalUrl ?? ''} onChange={(e) => write({ externalUrl: e.target.value })} />
          </Field>
          <Field label={t('adminContent.summary')}>
            <LimitedText textarea rows={2} userContent value={post.body} limit={POST_TEXT_LIMITS.body} onChange={(body) => write({ body })} />
          </Field>
        </Block>
        <Block title={t('adminContent.sectionMedia')}>
          <MediaSection post={post} write={write} uploads={uploads.current} onCrop={() => onCrop(post.id)} />
        </Block>
        <Block title={t('adminContent.sectionPublish')}>
          <div className="grid grid-cols-[1fr_1fr_auto] items-end gap-3">
            <Field label={t('adminContent.publishTime')}>
              <input type="datetime-local" className={INPUT} value={dateTimeFieldValue(post.publishDate)} onChange={(e) => write({ publishDate: e.target.value })} />
            </Field>
            <Field label={t('adminContent.fieldStatus')}>
              <select className={INPUT} value={post.status} onChange={(e) => write({ status: e.target.value as PostStatus })}>
                {POST_STATUSES.map((s) => (
                  <option key={s} value={s}>{statusLabel(s)}</option>
                ))}
              </select>
            </Field>
            <div className="pb-2"><StatusBadge status={effective} /></div>
          </div>
          <PlacementMatrix post={post} write={write} />
          <Field label={t('adminContent.relatedPlugins')}>
            <RelatedPlugins post={post} write={write} />
          </Field>
        </Block>
        <details className="rounded-xl border border-white/8 bg-white/2 p-4">
          <summary className="cursor-pointer text-sm font-semibold text-neutral-100">{t('adminContent.sectionAdvanced')}</summary>
          <div className="mt-3 grid grid-cols-3 gap-3">
            <Field label={t('adminContent.readTime')}>
              <LimitedText value={post.readTime} limit={POST_TEXT_LIMITS.readTime} onChange={(readTime) => write({ readTime })} />
            </Field>
            <Field label={t('adminContent.tone')}>
              <select className={INPUT} value={post.tone} onChange={(e) => write({ tone: e.target.value as Tone })}>
                {TONES.map((tone) => <option key={tone} value={tone}>{toneLabel(tone)}</option>)}
              </select>
            </Field>
            <Field label={t('adminContent.visual')}>
              <select className={INPUT} value={post.visual} onChange={(e) => write({ visual: e.target.value as Visual })}>
                {VISUALS.map((v) => <option key={v} value={v}>{visualLabel(v)}</option>)}
              </select>
            </Field>
          </div>
          <div className="mt-3">
            <Switch checked={post.showInOverview !== false} onChange={(v) => write({ showInOverview: v })} label={t('adminContent.showInOverview', { section: t('hub.moreFromHub') })} />
          </div>
        </details>
      </div>
      {preview && <FloatingPreview post={post} onClose={() => setPreview(false)} />}
      <ConfirmDialog
        open={asking === 'leave'}
        title={t('adminContent.leaveTitle')}
        message={t('adminContent.leaveMessage')}
        confirmLabel={t('adminContent.leave')}
        cancelLabel={t('common.cancel')}
        variant="danger"
        onConfirm={leave}
        onCancel={() => setAsking(null)}
      />
      <ConfirmDialog
        open={asking === 'draft'}
        title={t('adminContent.toDraftTitle')}
        message={t('adminContent.toDraftMessage')}
        confirmLabel={t('adminContent.toDraft')}
        cancelLabel={t('common.cancel')}
        onConfirm={() => {
          setAsking(null);
          void save('draft');
        }}
        onCancel={() => setAsking(null)}
      />
    </Modal>
  );
}
