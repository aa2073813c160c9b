// A pasted page export read with the editor's schema: the page body (else the
// whole body), how many top-level nodes it gives and how many of its images
// point at files beside the export rather than at the web.
import type { JSONContent } from '@tiptap/core';
import { DOMParser as SchemaParser, type Schema } from '@tiptap/pm/model';
import { boundHtmlTree, CUT_NOTICE_HTML } from '@/domain/content';

export interface HtmlImport {
  doc: JSONContent;
  nodes: number;
  relativeImages: number;
}

const hasContent = (node: JSONContent): boolean =>
  node.type === 'text' ? Boolean(node.text?.trim()) : node.type !== 'paragraph' || (node.content ?? []).some(hasContent);

function countRelativeImages(node: JSONContent): number {
  const own = node.type === 'image' && !/^(https?:\/\/|\/\/)/i.test(String(node.attrs?.src ?? '')) ? 1 : 0;
  return own + (node.content ?? []).reduce((n, child) => n + countRelativeImages(child), 0);
}

/**
 * Null when nothing readable is in the text. An export past the rich-text
 * bounds is cut, with a notice. `schema`: the receiving editor's own.
 */
export function readNotionHtml(html: string, schema: Schema): HtmlImport | null {
  const { body, cut } = boundHtmlTree(html);
  const root = body.querySelector('.page-body') ?? body;
  if (cut) root.insertAdjacentHTML('beforeend', CUT_NOTICE_HTML);
  // Read from the parsed page itself: writing it out and parsing it again costs as much again.
  const doc = SchemaParser.fromSchema(schema).parse(root).toJSON() as JSONContent;
  const content = (doc.content ?? []).filter(hasContent);
  if (!content.length) return null;
  return { doc: { ...doc, content }, nodes: content.length, relativeImages: countRelativeImages(doc) };
}
