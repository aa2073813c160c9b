// One rich-text editor for a post body: note blocks in, note blocks out after
// every change (nothing when the document holds no block), with the two
// Notion imports on its toolbar.
import type { Editor } from '@tiptap/core';
import { EditorContent, useEditor } from '@tiptap/react';
import { FileCode2, Globe } from 'lucide-react';
import { useEffect, useMemo, useRef, useState } from 'react';
import type { NoteBlock } from '@/domain/content';
import { apiErrorMessage } from '@/shared/api';
import { t } from '@/shared/i18n';
import { toast } from '@/shared/ui';
import { adminApi } from '../api/adminApi';
import { LinkBar } from './LinkBar';
import { setContentInParts } from './contentInParts';
import { blocksToDocument, documentToBlocks } from './noteConvert';
import { richTextExtensions } from './noteExtensions';
import { NotionHtmlDialog } from './NotionHtmlDialog';
import { NotionUrlDialog } from './NotionUrlDialog';
import { RichToolbar, ToolButton } from './RichToolbar';
import './richText.css';

/** Picks an image file and uploads it; the address comes back, or null when nothing was uploaded. */
export function useImagePicker(onPicked: (file: File) => void) {
  const input = useRef<HTMLInputElement>(null);
  const element = (
    <input
      ref={input}
      type="file"
      accept="image/*"
      className="hidden"
      data-testid="rich-image-input"
      onChange={(e) => {
        const file = e.target.files?.[0];
        e.target.value = '';
        if (file) onPicked(file);
      }}
    />
  );
  return { element, open: () => input.current?.click() };
}

/** Uploads the picked image and inserts it; the success toast is the caller's dictionary key. */
export async function uploadAndInsertImage(editor: Editor, file: File, successKey: string) {
  try {
    const { url } = await adminApi.uploadImage(file);
    editor.chain().focus().insertContent({ type: 'image', attrs: { src: url, alt: '' } }).run();
    toast.success(t(successKey));
  } catch (error) {
    toast.error(apiErrorMessage(error, t('richText.imageFailed')));
  }
}

export function NoteEditor({ initialBlocks, placeholder, onChange, label }: { initialBlocks: NoteBlock[] | undefined; placeholder: string; onChange: (blocks: NoteBlock[] | undefined) => void; label?: string }) {
  const [linkOpen, setLinkOpen] = useState(false);
  const [dialog, setDialog] = useState<'html' | 'url' | null>(null);
  const changed = useRef(onChange);
  changed.current = onChange;
  const initial = useRef(initialBlocks);
  // The same extensions on each render: new ones make the editor take its options anew.
  const extensions = useMemo(() => richTextExtensions(placeholder, true), [placeholder]);
  const editor = useEditor({
    extensions,
    immediatelyRender: true,
    onUpdate: ({ editor: e }) => {
      const blocks = documentToBlocks(e.getJSON());
      changed.current(blocks.length ? blocks : undefined);
    },
  });
  // The body goes in after the editor is made, a part at a time when it is long.
  useEffect(() => {
    if (editor) return setContentInParts(editor, blocksToDocument(initial.current ?? []), { emitUpdate: false, history: false });
  }, [editor]);
  const picker = useImagePicker((file) => {
    if (editor) void uploadAndInsertImage(editor, file, 'noteEditor.imageUploaded');
  });
  if (!editor) return null;
  return (
    <div className="rich-text flex min-w-0 flex-col overflow-hidden rounded-xl border border-white/10 bg-black/25" data-testid="note-editor" aria-label={label}>
      <RichToolbar
        editor={editor}
        label={t('noteEditor.toolbar')}
        onLink={() => setLinkOpen((o) => !o)}
        onImage={picker.open}
        extra={
          <>
            <ToolButton title={t('noteEditor.fromNotionUrl')} icon={Globe} onClick={() => setDialog('url')} />
            <ToolButton title={t('noteEditor.fromNotionHtml')} icon={FileCode2} onClick={() => setDialog('html')} />
          </>
        }
      />
      {linkOpen && <LinkBar editor={editor} onClose={() => setLinkOpen(false)} />}
      <EditorContent editor={editor} className="min-h-0 flex-1 overflow-y-auto" data-user-content />
      {picker.element}
      {dialog === 'html' && <NotionHtmlDialog editor={editor} onClose={() => setDialog(null)} />}
      {dialog === 'url' && <NotionUrlDialog editor={editor} onClose={() => setDialog(null)} />}
    </div>
  );
}
