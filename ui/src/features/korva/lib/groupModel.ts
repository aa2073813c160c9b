// The panel's node groups: levels, the group record, selection, the pairs a
// switch sends, the stored preset form and the form the native side keeps.

export const NODE_LEVELS = ['group_pre', 'clip', 'group_post', 'timeline'] as const;
export type NodeLevel = (typeof NODE_LEVELS)[number];

/** Levels a card shows without the group-tree mode. */
export const PLAIN_LEVELS: readonly NodeLevel[] = ['clip', 'timeline'];

export interface NodeEntry {
  idx: number;
  name: string;
}

export type NodeMap = Partial<Record<NodeLevel, NodeEntry[]>>;
export type Selection = Partial<Record<NodeLevel, number[]>>;

export interface NodeGroup {
  id: number;
  name: string;
  hk: string;
  batch: boolean;
  collapsed: boolean;
  enabled: boolean;
  showGroup: boolean;
  sel: Selection;
}

export function isNodeLevel(value: unknown): value is NodeLevel {
  return typeof value === 'string' && (NODE_LEVELS as readonly string[]).includes(value);
}

/** A new group, named after the number of groups it joins. */
export function newGroup(id: number, countBefore: number): NodeGroup {
  return {
    id,
    name: `Group ${countBefore + 1}`,
    hk: '',
    batch: false,
    collapsed: false,
    enabled: true,
    showGroup: false,
    sel: {},
  };
}

/** Adds the index when absent, removes it when present; an empty level goes. */
export function toggleInSelection(sel: Selection, level: NodeLevel, idx: number): Selection {
  const list = sel[level] ?? [];
  const next = list.includes(idx) ? list.filter((i) => i !== idx) : [...list, idx];
  const copy: Selection = { ...sel };
  if (next.length) copy[level] = next;
  else delete copy[level];
  return copy;
}

/** [level, index as decimal text] for every selected node, levels in level order. */
export function togglePairs(group: NodeGroup): [NodeLevel, string][] {
  return NODE_LEVELS.flatMap((level) => (group.sel[level] ?? []).map((idx): [NodeLevel, string] => [level, String(idx)]));
}

export function shownLevels(group: NodeGroup): readonly NodeLevel[] {
  return group.showGroup ? NODE_LEVELS : PLAIN_LEVELS;
}

/** Selected nodes over the levels the card shows. */
export function selectedCount(group: NodeGroup): number {
  return shownLevels(group).reduce((n, level) => n + (group.sel[level]?.length ?? 0), 0);
}

export function nodeLabel(node: NodeEntry): string {
  return node.name || `Node ${node.idx}`;
}

/** The query reply's levels as node entries, empty levels left out. */
export function parseNodeReply(nodes: unknown): NodeMap {
  const map: NodeMap = {};
  if (typeof nodes !== 'object' || nodes === null) return map;
  for (const level of NODE_LEVELS) {
    const list = (nodes as Record<string, unknown>)[level];
    if (!Array.isArray(list) || list.length === 0) continue;
    map[level] = list.map((pair) => {
      const [idx, name] = Array.isArray(pair) ? pair : [];
      return { idx: Number(idx) || 0, name: typeof name === 'string' ? name : '' };
    });
  }
  return map;
}

// ---- stored presets -----------------------------------------------------

/** The preset text: one object per group, keys in their stored order. */
export function serializePreset(groups: readonly NodeGroup[], withShowGroup = true): string {
  return JSON.stringify(
    groups.map((g) => {
      const stored: Record<string, unknown> = {
        name: g.name,
        hk: g.hk,
        batch: g.batch,
        collapsed: g.collapsed,
        enabled: g.enabled,
        sel: g.sel,
      };
      if (withShowGroup) stored.showGroup = g.showGroup;
      return stored;
    }),
  );
}

function readSelection(value: unknown): Selection {
  const sel: Selection = {};
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return sel;
  for (const level of NODE_LEVELS) {
    const list = (value as Record<string, unknown>)[level];
    if (!Array.isArray(list)) continue;
    const indexes = list.filter((i): i is number => Number.isInteger(i) && i >= 0 && i <= 0xffffffff);
    if (indexes.length) sel[level] = indexes;
  }
  return sel;
}

/**
 * The groups of a preset text with fresh ids from `nextId`; throws when the
 * text is not a JSON array.
 */
export function parsePreset(text: string, nextId: () => number): NodeGroup[] {
  const data: unknown = JSON.parse(text);
  if (!Array.isArray(data)) throw new Error('Preset is not a list of groups');
  return data.map((item) => {
    const g = (typeof item === 'object' && item !== null ? item : {}) as Record<string, unknown>;
    return {
      id: nextId(),
      name: typeof g.name === 'string' ? g.name : '',
      hk: typeof g.hk === 'string' ? g.hk : '',
      batch: g.batch === true,
      collapsed: g.collapsed === true,
      enabled: g.enabled !== false,
      showGroup: g.showGroup === true,
      sel: readSelection(g.sel),
    };
  });
}

/** The record `sync_groups` takes for one group. */
export function syncRecord(g: NodeGroup) {
  return { id: String(g.id), name: g.name, hk: g.hk, enabled: g.enabled, sel: g.sel };
}
