// Coloured tags on installed items, keyed by plugin id and kept in local
// storage apart from the manifest, so a tag outlives the item's removal.
import { create } from 'zustand';
import { localStore, STORAGE_KEYS } from '@/shared/storage';

export interface Tag {
  id: string;
  name: string;
  color?: string;
}

export const TAGS_KEY = STORAGE_KEYS.managerTags;
export const PLUGIN_TAGS_KEY = STORAGE_KEYS.managerPluginTags;
export const TAG_LIMIT = 4;

interface TagState {
  tags: Record<string, Tag>;
  pluginTags: Record<string, string[]>;
  loaded: boolean;
  loadFromStorage: () => void;
  saveToStorage: () => void;
  addTag: (name: string, color?: string) => Tag;
  removeTag: (tagId: string) => void;
  renameTag: (tagId: string, name: string) => void;
  setTagColor: (tagId: string, color: string | undefined) => void;
  assignTag: (pluginId: string, tagId: string) => void;
  unassignTag: (pluginId: string, tagId: string) => void;
  getTagsForPlugin: (pluginId: string) => Tag[];
  getPluginsForTag: (tagId: string) => string[];
  getAllTags: () => Tag[];
  clearAll: () => void;
}

const isObject = (v: unknown): v is Record<string, unknown> => !!v && typeof v === 'object' && !Array.isArray(v);
const readObject = (key: string): Record<string, unknown> => localStore.readJson(key, isObject) ?? {};
/** A failed write keeps the change in memory for this run. */
const write = (key: string, value: unknown) => void localStore.writeJson(key, value);

const counterOf = (id: string) => Number(/^tag-(\d+)/.exec(id)?.[1] ?? 0);

function cleanTags(raw: Record<string, unknown>): Record<string, Tag> {
  const out: Record<string, Tag> = {};
  for (const [id, v] of Object.entries(raw)) {
    const tag = v as Partial<Tag> | null;
    if (!tag || typeof tag.name !== 'string') continue;
    out[id] = typeof tag.color === 'string' ? { id, name: tag.name, color: tag.color } : { id, name: tag.name };
  }
  return out;
}

function cleanPluginTags(raw: Record<string, unknown>): Record<string, string[]> {
  const out: Record<string, string[]> = {};
  for (const [pluginId, list] of Object.entries(raw)) {
    const ids = Array.isArray(list) ? list.filter((x): x is string => typeof x === 'string') : [];
    if (ids.length) out[pluginId] = ids;
  }
  return out;
}

let counter = 1;

export const useTagStore = create<TagState>()((set, get) => {
  /** A change made before the first load loads first, so it cannot overwrite what was stored. */
  const change = (apply: (s: TagState) => Partial<TagState> | null) => {
    if (!get().loaded) get().loadFromStorage();
    const patch = apply(get());
    if (!patch) return;
    set(patch);
    get().saveToStorage();
  };
  return {
    tags: {},
    pluginTags: {},
    loaded: false,
    loadFromStorage: () => {
      const tags = cleanTags(readObject(TAGS_KEY));
      const pluginTags = cleanPluginTags(readObject(PLUGIN_TAGS_KEY));
      counter = Math.max(0, ...Object.keys(tags).map(counterOf)) + 1;
      set({ tags, pluginTags, loaded: true });
    },
    saveToStorage: () => {
      write(TAGS_KEY, get().tags);
      write(PLUGIN_TAGS_KEY, get().pluginTags);
    },
    addTag: (name, color) => {
      if (!get().loaded) get().loadFromStorage();
      const id = `tag-${counter}-${Date.now()}`;
      counter += 1;
      const tag: Tag = color ? { id, name, color } : { id, name };
      change((s) => ({ tags: { ...s.tags, [id]: tag } }));
      return tag;
    },
    removeTag: (tagId) =>
      change((s) => {
        if (!s.tags[tagId]) return null;
        const tags = { ...s.tags };
        delete tags[tagId];
        const pluginTags: Record<string, string[]> = {};
        for (const [pluginId, ids] of Object.entries(s.pluginTags)) {
          const rest = ids.filter((id) => id !== tagId);
          if (rest.length) pluginTags[pluginId] = rest;
        }
        return { tags, pluginTags };
      }),
    renameTag: (tagId, name) =>
      change((s) => (s.tags[tagId] ? { tags: { ...s.tags, [tagId]: { ...s.tags[tagId], name } } } : null)),
    setTagColor: (tagId, color) =>
      change((s) => {
        const tag = s.tags[tagId];
        if (!tag) return null;
        const next: Tag = { id: tag.id, name: tag.name };
        if (color) next.color = color;
        return { tags: { ...s.tags, [tagId]: next } };
      }),
    assignTag: (pluginId, tagId) =>
      change((s) => {
        const ids = s.pluginTags[pluginId] ?? [];
        if (!s.tags[tagId] || ids.includes(tagId)) return null;
        return { pluginTags: { ...s.pluginTags, [pluginId]: [...ids, tagId] } };
      }),
    unassignTag: (pluginId, tagId) =>
      change((s) => {
        const ids = s.pluginTags[pluginId];
        if (!ids?.includes(tagId)) return null;
        const pluginTags = { ...s.pluginTags };
        const rest = ids.filter((id) => id !== tagId);
        if (rest.length) pluginTags[pluginId] = rest;
        else delete pluginTags[pluginId];
        return { pluginTags };
      }),
    getTagsForPlugin: (pluginId) => {
      const { tags, pluginTags } = get();
      return (pluginTags[pluginId] ?? []).flatMap((id) => (tags[id] ? [tags[id]] : []));
    },
    getPluginsForTag: (tagId) =>
      Object.entries(get().pluginTags)
        .filter(([, ids]) => ids.includes(tagId))
        .map(([pluginId]) => pluginId),
    getAllTags: () => Object.values(get().tags).sort((a, b) => counterOf(a.id) - counterOf(b.id)),
    clearAll: () => change(() => ({ tags: {}, pluginTags: {} })),
  };
});
