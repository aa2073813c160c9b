// A long document put into an editor a part at a time: drawing a few thousand
// nodes in one go holds the page for seconds, so the first part is set at
// once and the rest is appended in later tasks. The editor takes no input
// until the last part is in, so nothing written meanwhile reads a partial body.
import type { Editor, JSONContent } from '@tiptap/core';

/** Nodes (nested ones counted) drawn in one task. */
export const NODES_PER_PART = 60;

function weight(node: JSONContent): number {
  let n = 1;
  for (const child of node.content ?? []) n += weight(child);
  return n;
}

/** The top-level nodes in runs of about NODES_PER_PART nodes each. */
export function splitParts(nodes: readonly JSONContent[]): JSONContent[][] {
  const parts: JSONContent[][] = [];
  let part: JSONContent[] = [];
  let size = 0;
  for (const node of nodes) {
    const w = weight(node);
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
 * Replaces the editor's content with `doc`, in parts. `emitUpdate`: the
 * change is reported once the whole document is in; `history`: the
 * replacement can be undone (the parts are one undo step). Gives a function
 * that stops the remaining parts.
 */
export function setContentInParts(editor: Editor, doc: JSONContent, { emitUpdate, history }: { emitUpdate: boolean; history: boolean }): () => void {
  running.get(editor)?.();
  const parts = splitParts(doc.content ?? []);
  const single = parts.length === 1;
  editor
    .chain()
    .setMeta('addToHistory', history)
    .setContent({ type: 'doc', content: parts[0] }, { emitUpdate: emitUpdate && single })
    .run();
  if (single) return () => {};
  editor.setEditable(false, false);
  let next = 1;
  let timer: ReturnType<typeof setTimeout>;
  const append = () => {
    if (editor.isDestroyed) return;
    const last = next === parts.length - 1;
    editor
      .chain()
      .setMeta('addToHistory', history)
      .setMeta('preventUpdate', !(last && emitUpdate))
      .insertContentAt(editor.state.doc.content.size, parts[next], { updateSelection: false })
      .run();
    layOut(editor);
    next += 1;
    if (!last) timer = setTimeout(append, 0);
    else stop();
  };
  const stop = () => {
    clearTimeout(timer);
    running.delete(editor);
    if (!editor.isDestroyed) editor.setEditable(true, false);
  };
  running.set(editor, stop);
  timer = setTimeout(append, 0);
  return stop;
}
