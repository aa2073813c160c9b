// The list view's column order, kept in local storage across runs.
import { localStore, STORAGE_KEYS } from '@/shared/storage';

export const COLUMN_IDS = ['type-capsule', 'name', 'tags', 'status', 'date', 'size'] as const;
export type ColumnId = (typeof COLUMN_IDS)[number];
export const COLUMN_LAYOUT_KEY = STORAGE_KEYS.managerColumns;

const isColumn = (v: unknown): v is ColumnId => typeof v === 'string' && (COLUMN_IDS as readonly string[]).includes(v);

/** A stored order; layouts from before the tags column get it after "name". */
export function parseColumnLayout(raw: string | null): ColumnId[] {
  try {
    const order = (JSON.parse(raw ?? '') as { columnOrder?: unknown }).columnOrder;
    if (!Array.isArray(order)) return [...COLUMN_IDS];
    const columns = [...new Set(order.filter(isColumn))];
    if (!columns.length) return [...COLUMN_IDS];
    if (!columns.includes('tags')) {
      const at = columns.indexOf('name');
      columns.splice(at >= 0 ? at + 1 : 1, 0, 'tags');
    }
    return columns;
  } catch {
    return [...COLUMN_IDS];
  }
}

export const loadColumnLayout = (): ColumnId[] => parseColumnLayout(localStore.read(COLUMN_LAYOUT_KEY));

/** A failed write leaves the order for this run only. */
export const saveColumnLayout = (columnOrder: readonly ColumnId[]): void => void localStore.writeJson(COLUMN_LAYOUT_KEY, { columnOrder });

/** Moves `dragged` to the target's former place (remove, then insert). */
export function moveColumn(order: readonly ColumnId[], dragged: ColumnId, target: ColumnId): ColumnId[] {
  const from = order.indexOf(dragged);
  const to = order.indexOf(target);
  if (from < 0 || to < 0 || from === to) return [...order];
  const next = order.filter((c) => c !== dragged);
  next.splice(to, 0, dragged);
  return next;
}
