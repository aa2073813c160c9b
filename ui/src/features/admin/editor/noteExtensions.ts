// The rich-text editor's schema and behaviour, shared by the post body editor
// and the plugin paragraph field. Links are never followed on click inside the
// editor, are recognised while typing and open outside with a safe rel.
import type { Extensions } from '@tiptap/core';
import StarterKit from '@tiptap/starter-kit';
import { TableKit } from '@tiptap/extension-table';
import { Placeholder } from '@tiptap/extensions';
import { Callout, Column, Columns, NoteImage } from './noteNodes';

export function richTextExtensions(placeholder: string, withNoteNodes: boolean): Extensions {
  return [
    StarterKit.configure({
      heading: { levels: [1, 2, 3] },
      code: false,
      codeBlock: false,
      underline: false,
      link: {
        openOnClick: false,
        autolink: true,
        linkOnPaste: true,
        protocols: ['http', 'https'],
        HTMLAttributes: { rel: 'noopener noreferrer', target: '_blank' },
      },
    }),
    TableKit.configure({ table: { resizable: true } }),
    NoteImage,
    Placeholder.configure({ placeholder }),
    ...(withNoteNodes ? [Callout, Columns, Column] : []),
  ];
}

/** A link address the editor accepts: http(s)://, any letter case. */
export function linkAddressProblem(address: string): string | null {
  const text = address.trim();
  if (!text) return '先输入链接 URL';
  if (!/^https?:\/\//i.test(text)) return '链接需要 http(s):// 开头';
  return null;
}
