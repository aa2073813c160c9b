// The rich-text editor's schema and behaviour, shared by the post body editor
// and the plugin paragraph field. Links are never followed on click inside the
// editor, are recognised while typing and open outside with a safe rel.
// Whatever enters the editors (a value handed in, a paste, an imported page)
// is read through this schema, so a link the readers would refuse never
// becomes a link here, and its target and rel are always ours. A paste or a
// drop is cut to the rich-text bounds before the editor parses it, and each
// pasted paragraph to a note block's text bound.
import { Extension, type Extensions } from '@tiptap/core';
import { Link } from '@tiptap/extension-link';
import { Plugin } from '@tiptap/pm/state';
import StarterKit from '@tiptap/starter-kit';
import { TableKit } from '@tiptap/extension-table';
import { Placeholder } from '@tiptap/extensions';
import { boundHtml, boundPlainText, checkLinkAddress } from '@/domain/content';
import { t } from '@/shared/i18n';
import { pasteInParts } from './contentInParts';
import { boundPastedTexts } from './pastedTexts';
import { Callout, Column, Columns, NoteImage } from './noteNodes';

const LINK_TARGET = '_blank';
const LINK_REL = 'noopener noreferrer';

/** A link whose target and rel are fixed: markup asking for rel "opener" or a named window gets ours. */
const SafeLink = Link.extend({
  addAttributes() {
    return {
      ...this.parent?.(),
      target: { default: LINK_TARGET, parseHTML: () => LINK_TARGET, renderHTML: () => ({ target: LINK_TARGET }) },
      rel: { default: LINK_REL, parseHTML: () => LINK_REL, renderHTML: () => ({ rel: LINK_REL }) },
    };
  },
});

/**
 * Pasted and dropped content within the bounds an import has, with the same
 * notice where it was cut (each paragraph to a block's text bound); a long
 * paste goes in a part at a time, as an import does.
 */
const BoundedPaste = Extension.create({
  name: 'boundedPaste',
  addProseMirrorPlugins() {
    const editor = this.editor;
    return [
      new Plugin({
        props: {
          transformPastedHTML: (html) => boundHtml(html).html,
          transformPastedText: (text) => boundPlainText(text).text,
          transformPasted: (slice, view) => boundPastedTexts(slice, view.state.schema),
          handlePaste: (_view, _event, slice) => pasteInParts(editor, slice),
        },
      }),
    ];
  },
});

export function richTextExtensions(placeholder: string, withNoteNodes: boolean): Extensions {
  return [
    StarterKit.configure({
      heading: { levels: [1, 2, 3] },
      code: false,
      codeBlock: false,
      underline: false,
      link: false,
    }),
    SafeLink.configure({
      openOnClick: false,
      autolink: true,
      linkOnPaste: true,
      protocols: ['http', 'https'],
      isAllowedUri: (url) => Boolean(checkLinkAddress(url)),
    }),
    TableKit.configure({ table: { resizable: true } }),
    NoteImage,
    Placeholder.configure({ placeholder }),
    BoundedPaste,
    ...(withNoteNodes ? [Callout, Columns, Column] : []),
  ];
}

/** A link address the editor accepts: http(s)://, any letter case. */
export function linkAddressProblem(address: string): string | null {
  const text = address.trim();
  if (!text) return t('richText.linkEmpty');
  if (!/^https?:\/\//i.test(text)) return t('richText.linkScheme');
  return null;
}
