// The preset menu's order: the user's stored order for the names still
// listed, then the other names sorted; and moving one item by dragging.

/** Stored names still present, in stored order, then the rest as listed. */
export function menuOrder(stored: readonly string[] | null, presetList: readonly string[]): string[] {
  if (!stored) return [...presetList];
  const present = new Set(presetList);
  const kept = [...new Set(stored)].filter((name) => present.has(name));
  const keptSet = new Set(kept);
  return [...kept, ...presetList.filter((name) => !keptSet.has(name))];
}

/** The stored order text, or null when absent or not a list of names. */
export function parseStoredOrder(text: string | null): string[] | null {
  if (text === null) return null;
  try {
    const value: unknown = JSON.parse(text);
    return Array.isArray(value) ? value.filter((v): v is string => typeof v === 'string') : null;
  } catch {
    return null;
  }
}

/** Moves the item at `from` to the drop position `drop` (0 … length). */
export function moveItem<T>(list: readonly T[], from: number, drop: number): T[] {
  if (drop === from || from < 0 || from >= list.length) return [...list];
  const copy = [...list];
  const [item] = copy.splice(from, 1);
  copy.splice(drop > from ? drop - 1 : drop, 0, item);
  return copy;
}

/** The first item whose vertical middle lies below the pointer, else the end. */
export function dropPosition(middles: readonly number[], pointerY: number): number {
  const index = middles.findIndex((middle) => middle > pointerY);
  return index === -1 ? middles.length : index;
}
