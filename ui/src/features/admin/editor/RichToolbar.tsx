// The formatting bar over a rich-text editor (a post body or a plugin paragraph).
import type { Editor } from '@tiptap/core';
import { useEditorState } from '@tiptap/react';
import {
  Bold,
  Heading1,
  Heading2,
  Heading3,
  ImagePlus,
  Italic,
  Link2,
  List,
  ListOrdered,
  Minus,
  Quote,
  Redo2,
  Strikethrough,
  Table,
  Undo2,
  type LucideIcon,
} from 'lucide-react';
import type { ReactNode } from 'react';
import { t } from '@/shared/i18n';

// Each button's title is the dictionary text richText.<name>.
const title = (name: string) => t(`richText.${name}`);

export function ToolButton({ title, icon: Icon, active, disabled, onClick }: { title: string; icon: LucideIcon; active?: boolean; disabled?: boolean; onClick: () => void }) {
  return (
    <button
      type="button"
      title={title}
      aria-label={title}
      aria-pressed={active ?? undefined}
      disabled={disabled}
      onMouseDown={(e) => e.preventDefault()}
      onClick={onClick}
      className={`inline-flex h-7 w-7 items-center justify-center rounded-md text-neutral-300 transition hover:bg-white/10 hover:text-white disabled:opacity-35 ${active ? 'bg-amber-300/20 text-amber-200' : ''}`}
    >
      <Icon className="h-3.5 w-3.5" aria-hidden />
    </button>
  );
}

const Separator = () => <span aria-hidden className="mx-1 h-4 w-px bg-white/10" />;

export function RichToolbar({ editor, label, onLink, onImage, extra }: { editor: Editor; label: string; onLink: () => void; onImage: () => void; extra?: ReactNode }) {
  const state = useEditorState({
    editor,
    selector: ({ editor: e }) => ({
      h1: e.isActive('heading', { level: 1 }),
      h2: e.isActive('heading', { level: 2 }),
      h3: e.isActive('heading', { level: 3 }),
      bold: e.isActive('bold'),
      italic: e.isActive('italic'),
      strike: e.isActive('strike'),
      link: e.isActive('link'),
      bullet: e.isActive('bulletList'),
      ordered: e.isActive('orderedList'),
      quote: e.isActive('blockquote'),
      canUndo: e.can().undo(),
      canRedo: e.can().redo(),
    }),
  });
  const run = () => editor.chain().focus();
  return (
    <div role="toolbar" aria-label={label} className="flex flex-wrap items-center gap-0.5 border-b border-white/8 px-2 py-1.5">
      <ToolButton title={title('h1')} icon={Heading1} active={state.h1} onClick={() => run().toggleHeading({ level: 1 }).run()} />
      <ToolButton title={title('h2')} icon={Heading2} active={state.h2} onClick={() => run().toggleHeading({ level: 2 }).run()} />
      <ToolButton title={title('h3')} icon={Heading3} active={state.h3} onClick={() => run().toggleHeading({ level: 3 }).run()} />
      <Separator />
      <ToolButton title={title('bold')} icon={Bold} active={state.bold} onClick={() => run().toggleBold().run()} />
      <ToolButton title={title('italic')} icon={Italic} active={state.italic} onClick={() => run().toggleItalic().run()} />
      <ToolButton title={title('strike')} icon={Strikethrough} active={state.strike} onClick={() => run().toggleStrike().run()} />
      <ToolButton title={title('link')} icon={Link2} active={state.link} onClick={onLink} />
      <Separator />
      <ToolButton title={title('bullet')} icon={List} active={state.bullet} onClick={() => run().toggleBulletList().run()} />
      <ToolButton title={title('ordered')} icon={ListOrdered} active={state.ordered} onClick={() => run().toggleOrderedList().run()} />
      <ToolButton title={title('quote')} icon={Quote} active={state.quote} onClick={() => run().toggleBlockquote().run()} />
      <ToolButton title={title('table')} icon={Table} onClick={() => run().insertTable({ rows: 3, cols: 3, withHeaderRow: true }).run()} />
      <ToolButton title={title('rule')} icon={Minus} onClick={() => run().setHorizontalRule().run()} />
      <ToolButton title={title('image')} icon={ImagePlus} onClick={onImage} />
      {extra}
      <Separator />
      <ToolButton title={title('undo')} icon={Undo2} disabled={!state.canUndo} onClick={() => run().undo().run()} />
      <ToolButton title={title('redo')} icon={Redo2} disabled={!state.canRedo} onClick={() => run().redo().run()} />
    </div>
  );
}
