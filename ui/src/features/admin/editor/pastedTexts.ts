// A pasted paragraph keeps to the length a note block's text has. One long
// paragraph is a single node, which no paste in parts can split, and laying
// out its text at once holds the page; past the bound it is cut, with the
// notice after it, as an import cuts a block's text.
import { Fragment, Slice, type Node as PmNode, type Schema } from '@tiptap/pm/model';
import { CUT_NOTICE_TEXT, NOTE_LIMITS } from '@/domain/content';

/** The textblock cut to the text bound, or null when it is within it. */
function cutTextblock(node: PmNode): PmNode | null {
  if (node.content.size <= NOTE_LIMITS.text) return null;
  return node.copy(node.content.cut(0, NOTE_LIMITS.text));
}

/** The fragment with every textblock in it within the bound; the same fragment when nothing was cut. */
function boundFragment(fragment: Fragment, schema: Schema, parent: PmNode | null): Fragment {
  const nodes: PmNode[] = [];
  let changed = false;
  fragment.forEach((node) => {
    if (node.isTextblock) {
      const cut = cutTextblock(node);
      if (!cut) return void nodes.push(node);
      changed = true;
      nodes.push(cut);
      const notice = schema.nodes.paragraph.create(null, schema.text(CUT_NOTICE_TEXT));
      // Where the parent takes no paragraph there, the cut stands without one.
      if (!parent || parent.type.contentMatch.matchFragment(Fragment.from([...nodes, notice]))) nodes.push(notice);
      return;
    }
    if (node.isLeaf || node.inlineContent) return void nodes.push(node);
    const content = boundFragment(node.content, schema, node);
    if (content !== node.content) changed = true;
    nodes.push(content === node.content ? node : node.copy(content));
  });
  return changed ? Fragment.from(nodes) : fragment;
}

/** The pasted slice with each paragraph (and other text block) within the note text bound. */
export function boundPastedTexts(slice: Slice, schema: Schema): Slice {
  const content = boundFragment(slice.content, schema, null);
  return content === slice.content ? slice : new Slice(content, slice.openStart, slice.openEnd);
}
