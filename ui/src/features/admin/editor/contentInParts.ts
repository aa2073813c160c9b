// A long document put into an editor a part at a time: drawing a few thousand
// nodes in one go holds the page for seconds, so the first part is set at
// once and the rest is added in later tasks. The editor takes no input
// until the last part is in, so nothing written meanwhile reads a partial body.
// A long paste goes in the same way, at the selection.
import type { Editor, JSONContent } from '@tiptap/core';
import { Fragment, Slice, type Node as PmNode } from '@tiptap/pm/model';

/** Nodes (nested ones counted) drawn in one task. */
export const NODES_PER_PART = 60;

function weight(node: JSONContent): number {
  let n = 1;
  for (const child of node.content ?? []) n += weight(child);
  return n;
}

function nodeWeight(node: PmNode): number {
  let n = 1;
  node.descendants(() => void (n += 1));
  return n;
}

/** The top-level nodes in runs of about NODES_PER_PART nodes each. */
export function splitParts<T>(nodes: readonly T[], weightOf: (node: T) => number = weight as (node: T) => number): T[][] {
  const parts: T[][] = [];
  let part: T[] = [];
  let size = 0;
  for (const node of nodes) {
    const w = weightOf(node);
    if (part.length && size + w > NODES_PER_PART) {
      parts.push(part);
      part = [];
      size = 0;
    }
    part.push(node);
    size += w;
  }
  if (part.length || !parts.length) parts.push(part);
  return parts;
}

/**
 * Lays out what the last part added, in the part's own task. Left to the
 * next frame, the parts' layout (the bulk of drawing long text) runs all at
 * once after the last part, holding the page as long as setting it whole.
 */
function layOut(editor: Editor) {
  void editor.view.dom.offsetHeight;
}

// The parts still to come, per editor: new content stops an earlier run.
const running = new WeakMap<Editor, () => void>();

/**
 * Puts `parts` parts in with `put` (given the part's index and whether it is
 * the last): the first now, each other in a task of its own, the editor
 * taking no input until the last is in. Gives a function that stops the rest.
 */
function inParts(editor: Editor, parts: number, put: (index: number, last: boolean) => void): () => void {
  running.get(editor)?.();
  put(0, parts === 1);
  if (parts === 1) return () => {};
  editor.setEditable(false, false);
  let next = 1;
  let timer: ReturnType<typeof setTimeout>;
  const step = () => {
    if (editor.isDestroyed) return;
    const last = next === parts - 1;
    put(next, last);
    layOut(editor);
    next += 1;
    if (!last) timer = setTimeout(step, 0);
    else stop();
  };
  const stop = () => {
    clearTimeout(timer);
    running.delete(editor);
    if (!editor.isDestroyed) editor.setEditable(true, false);
  };
  running.set(editor, stop);
  timer = setTimeout(step, 0);
  return stop;
}

/**
 * Replaces the editor's content with `doc`, in parts. `emitUpdate`: the
 * change is reported once the whole document is in; `history`: the
 * replacement can be undone (the parts are one undo step). Gives a function
 * that stops the remaining parts.
 */
export function setContentInParts(editor: Editor, doc: JSONContent, { emitUpdate, history }: { emitUpdate: boolean; history: boolean }): () => void {
  const parts = splitParts(doc.content ?? []);
  return inParts(editor, parts.length, (i, last) => {
    const chain = editor.chain().setMeta('addToHistory', history);
    if (i === 0) chain.setContent({ type: 'doc', content: parts[0] }, { emitUpdate: emitUpdate && last }).run();
    else chain.setMeta('preventUpdate', !(last && emitUpdate)).insertContentAt(editor.state.doc.content.size, parts[i], { updateSelection: false }).run();
  });
}

/**
 * Takes over a paste of many top-level blocks into a top-level paragraph or
 * heading: they go in at the selection in parts, reported once the last is
 * in. Gives false (the paste is left to the editor) for a paste that fits in
 * one part, is not made of whole blocks or goes into a nested block.
 */
export function pasteInParts(editor: Editor, slice: Slice): boolean {
  const nodes: PmNode[] = [];
  slice.content.forEach((node) => void nodes.push(node));
  const topLevel = editor.schema.topNodeType.contentMatch;
  const { $from, $to } = editor.state.selection;
  // Parts follow one another at the top level: a paste inside a cell or an item is left to the editor.
  if ($from.depth !== 1 || $to.depth !== 1 || nodes.length < 2 || !nodes.every((node) => topLevel.matchType(node.type))) return false;
  const parts = splitParts(nodes, nodeWeight);
  if (parts.length < 2) return false;
  // Where the next part goes: after the top-level block that ends the part before.
  let at = 0;
  inParts(editor, parts.length, (i, last) => {
    const { state } = editor.view;
    const content = Fragment.fromArray(parts[i]);
    const tr = i === 0 ? state.tr.replaceSelection(new Slice(content, 0, 0)) : state.tr.insert(Math.min(at, state.doc.content.size), content);
    const end = i === 0 ? tr.doc.resolve(tr.selection.to) : tr.doc.resolve(Math.min(at, state.doc.content.size) + content.size);
    at = end.depth ? end.after(1) : end.pos;
    editor.view.dispatch(last ? tr.scrollIntoView() : tr.setMeta('preventUpdate', true));
  });
  return true;
}
