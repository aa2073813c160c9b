// The HTML editor of a plugin paragraph. A value from outside replaces the
// content only when it differs from the last value this field sent: the
// sanitiser rewrites the HTML, and comparing with the editor's own HTML would
// reset the content on every keystroke. A value past the rich-text bounds is
// cut before the editor reads it.
import { EditorContent, useEditor } from '@tiptap/react';
import { useEffect, useRef, useState } from 'react';
import { boundHtml } from '@/domain/content';
import { LinkBar } from '../editor/LinkBar';
import { richTextExtensions } from '../editor/noteExtensions';
import { uploadAndInsertImage, useImagePicker } from '../editor/NoteEditor';
import { RichToolbar } from '../editor/RichToolbar';
import { t } from '@/shared/i18n';

export function RichTextField({ value, onChange, placeholder = t('richText.placeholder'), compact = false }: { value: string; onChange: (html: string) => void; placeholder?: string; compact?: boolean }) {
  const [linkOpen, setLinkOpen] = useState(false);
  const lastSent = useRef(value);
  const changed = useRef(onChange);
  changed.current = onChange;
  const editor = useEditor({
    extensions: richTextExtensions(placeholder, false),
    content: boundHtml(value).html,
    immediatelyRender: true,
    onUpdate: ({ editor: e }) => {
      const html = e.isEmpty ? '' : e.getHTML();
      lastSent.current = html;
      changed.current(html);
    },
  });
  useEffect(() => {
    if (!editor || value === lastSent.current) return;
    lastSent.current = value;
    editor.commands.setContent(boundHtml(value).html, { emitUpdate: false });
  }, [editor, value]);
  const picker = useImagePicker((file) => {
    if (editor) void uploadAndInsertImage(editor, file, 'richText.imageInserted');
  });
  if (!editor) return null;
  return (
    <div className={`rich-text flex flex-col overflow-hidden rounded-lg border border-white/10 bg-black/30 ${compact ? 'compact' : ''}`} data-testid="rich-text-field">
      <RichToolbar editor={editor} label={t('richText.formatting')} onLink={() => setLinkOpen((o) => !o)} onImage={picker.open} />
      {linkOpen && <LinkBar editor={editor} onClose={() => setLinkOpen(false)} />}
      <EditorContent editor={editor} data-user-content />
      {picker.element}
    </div>
  );
}
