import { beforeEach, describe, expect, it } from 'vitest';
import { PLUGIN_TAGS_KEY, TAGS_KEY, useTagStore } from './tagStore';
import { FAVORITES_KEY, useFavoriteStore } from './favoriteStore';

const stored = (key: string) => JSON.parse(localStorage.getItem(key) ?? 'null') as unknown;
const store = () => useTagStore.getState();

beforeEach(() => {
  localStorage.clear();
  useTagStore.setState({ tags: {}, pluginTags: {}, loaded: false });
});

describe('tagStore', () => {
  it('continues the counter after the largest stored one', () => {
    localStorage.setItem(TAGS_KEY, JSON.stringify({ 'tag-3-1': { id: 'tag-3-1', name: 'a' }, 'tag-11-2': { id: 'tag-11-2', name: 'b' }, odd: { id: 'odd', name: 'c' } }));
    store().loadFromStorage();
    expect(store().addTag('n').id).toMatch(/^tag-12-\d+$/);
  });

  it('a change before loading keeps what was stored', () => {
    localStorage.setItem(TAGS_KEY, JSON.stringify({ 'tag-1-1': { id: 'tag-1-1', name: 'kept' } }));
    localStorage.setItem(PLUGIN_TAGS_KEY, JSON.stringify({ p: ['tag-1-1'] }));
    store().assignTag('q', 'tag-1-1');
    expect(stored(PLUGIN_TAGS_KEY)).toEqual({ p: ['tag-1-1'], q: ['tag-1-1'] });
    expect(Object.keys(stored(TAGS_KEY) as object)).toEqual(['tag-1-1']);
  });

  it('assigns once, in order; an unknown tag changes and writes nothing', () => {
    store().loadFromStorage();
    const a = store().addTag('a', '#f00');
    const b = store().addTag('b');
    store().assignTag('p', b.id);
    store().assignTag('p', a.id);
    store().assignTag('p', a.id);
    expect(store().getTagsForPlugin('p').map((t) => t.name)).toEqual(['b', 'a']);
    localStorage.removeItem(PLUGIN_TAGS_KEY);
    store().assignTag('p', 'tag-99-0');
    expect(localStorage.getItem(PLUGIN_TAGS_KEY)).toBeNull();
    expect(store().getAllTags().map((t) => t.name)).toEqual(['a', 'b']);
  });

  it('deleting a plugin\'s only tag drops its entry; unassign does too', () => {
    store().loadFromStorage();
    const a = store().addTag('a');
    const b = store().addTag('b');
    store().assignTag('p', a.id);
    store().assignTag('q', a.id);
    store().assignTag('q', b.id);
    store().removeTag(a.id);
    expect(stored(PLUGIN_TAGS_KEY)).toEqual({ q: [b.id] });
    store().unassignTag('q', b.id);
    expect(stored(PLUGIN_TAGS_KEY)).toEqual({});
  });

  it('unreadable storage loads empty', () => {
    localStorage.setItem(TAGS_KEY, '{bad');
    localStorage.setItem(PLUGIN_TAGS_KEY, '[1,2]');
    store().loadFromStorage();
    expect(store().tags).toEqual({});
    expect(store().pluginTags).toEqual({});
  });
});

describe('favoriteStore', () => {
  it('toggling twice unstars; the stored form carries a version', () => {
    const fav = useFavoriteStore.getState();
    fav.toggleFavorite('x');
    expect(useFavoriteStore.getState().isFavorite('x')).toBe(true);
    expect(stored(FAVORITES_KEY)).toEqual({ state: { favoriteIds: ['x'] }, version: 0 });
    useFavoriteStore.getState().toggleFavorite('x');
    expect(useFavoriteStore.getState().favoriteIds).toEqual([]);
  });
});
