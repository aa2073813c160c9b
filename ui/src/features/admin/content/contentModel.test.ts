import { describe, expect, it } from 'vitest';
import type { HubPost } from '@/domain/content';
import {
  canonicalText,
  editedText,
  dateTimeFieldValue,
  extractBvId,
  filterPosts,
  idForTitle,
  isBlankPost,
  newDraftId,
  newDraftPost,
  nextSort,
  sortPosts,
  videoAddressProblem,
  previewLayout,
  previewMarketStories,
  clampPreviewPosition,
  clampPreviewSize,
} from './contentModel';

const NOW = new Date(2026, 5, 15, 12).getTime();
const post = (id: string, changes: Partial<HubPost> = {}): HubPost => ({ ...newDraftPost([], new Date(NOW)), id, ...changes });

describe('content panel rules', () => {
  it.each<[string, string, string | null]>([
    ['Film Look: 2.0 Guide', 'draft-content-1', 'film-look-2-0-guide'],
    ['胶片风格', 'draft-content-1', null],
    ['  --Hello__World--  ', 'draft-content-7', 'hello-world'],
    ['A'.repeat(60), 'draft-content-1', 'a'.repeat(48)],
    ['Taken', 'draft-content-1', 'taken-3'],
    ['New title', 'film-look', null],
  ])('title %j on %s gives id %j', (title, id, expected) => {
    const others = [post('taken'), post('taken-2')];
    expect(idForTitle(post(id), title, others)).toBe(expected);
  });

  it('follows a new post\'s title typed key by key, and never a saved post\'s', () => {
    const typed = (opened: string, title: string, others: HubPost[] = []) => {
      let current = post(opened);
      for (let i = 1; i <= title.length; i += 1) {
        const id = idForTitle(current, title.slice(0, i), [current, ...others], opened);
        if (id) current = { ...current, id };
      }
      return current.id;
    };
    expect(typed('draft-content-1', 'Film Look: 2.0 Guide')).toBe('film-look-2-0-guide');
    expect(typed('draft-content-1', 'Taken', [post('taken')])).toBe('taken-2');
    expect(typed('film-look', 'Film Look: 3.0')).toBe('film-look');
    // Back to its draft id when the title loses its last slug character.
    expect(idForTitle(post('f'), '胶', [post('f')], 'draft-content-1')).toBe('draft-content-1');
    expect(idForTitle(post('f'), '胶', [post('f'), post('draft-content-1')], 'draft-content-1')).toBeNull();
  });

  it('numbers a new draft with the smallest unused number', () => {
    expect(newDraftId([post('draft-content-1'), post('draft-content-3'), post('x')])).toBe('draft-content-2');
    expect(newDraftId([])).toBe('draft-content-1');
  });

  it.each<[string, string | null]>([
    ['https://www.bilibili.com/video/BV1xx411c7mD?p=2', 'BV1xx411c7mD'],
    ['b23 BV1234567890 share', 'BV1234567890'],
    ['BV12345678', null],
    ['bv1234567890', null],
  ])('finds the video id in %j', (text, id) => {
    expect(extractBvId(text)).toBe(id);
  });

  it.each<[string, string | null]>([
    ['', 'Paste the video URL first'],
    ['www.bilibili.com/video/BV1xx411c7mD', null],
    ['BVabcdefgh', 'Not a valid link (a Bilibili link is needed)'],
    ['HTTPS://example.com/v.mp4', null],
  ])('video address %j', (text, problem) => {
    expect(videoAddressProblem(text)).toBe(problem);
  });

  it('filters by effective status, active placement and a search over title, kicker and body', () => {
    const posts = [
      post('a', { title: 'Alpha', status: 'published', publishDate: '2026-06-01', placements: { 'hub feature': { active: true } } }),
      post('b', { kicker: 'ALPHA news', status: 'published', publishDate: '2026-07-01' }),
      post('c', { body: 'about alpha', status: 'draft', placements: { 'hub feature': { active: false } } }),
    ];
    const ids = (f: Partial<Parameters<typeof filterPosts>[1]>) => filterPosts(posts, { status: 'all', placement: 'all', query: '', ...f }, NOW).map((p) => p.id);
    expect(ids({ query: 'alpha' })).toEqual(['a', 'b', 'c']);
    expect(ids({ status: 'scheduled' })).toEqual(['b']);
    expect(ids({ status: 'published' })).toEqual(['a']);
    expect(ids({ placement: 'hub feature' })).toEqual(['a']);
  });

  it('sorts by column, views numerically, and flips on a second click', () => {
    const posts = [post('a', { title: 'b', publishDate: '2026-01-02' }), post('b', { title: 'a', publishDate: '2026-03-01' }), post('c', { title: 'c', publishDate: '2026-02-01' })];
    const views = { a: 9, b: 10, c: 100 };
    const ids = (s: Parameters<typeof sortPosts>[1]) => sortPosts(posts, s, views, NOW).map((p) => p.id);
    expect(ids({ key: 'date', dir: 'desc' })).toEqual(['b', 'c', 'a']);
    expect(ids({ key: 'views', dir: 'asc' })).toEqual(['a', 'b', 'c']);
    expect(ids({ key: 'title', dir: 'asc' })).toEqual(['b', 'a', 'c']);
    expect(nextSort({ key: 'date', dir: 'desc' }, 'date')).toEqual({ key: 'date', dir: 'asc' });
    expect(nextSort({ key: 'date', dir: 'desc' }, 'views')).toEqual({ key: 'views', dir: 'asc' });
    expect(nextSort({ key: 'views', dir: 'asc' }, 'date')).toEqual({ key: 'date', dir: 'desc' });
  });

  it('compares posts by content, whatever the key order', () => {
    expect(canonicalText({ b: 1, a: { d: [1, { f: 2, e: 3 }], c: 2 } })).toBe(canonicalText({ a: { c: 2, d: [1, { e: 3, f: 2 }] }, b: 1 }));
    expect(canonicalText({ a: 1 })).not.toBe(canonicalText({ a: 2 }));
    // A reload that drops the sync flags a save had set leaves nothing unsaved.
    const reloaded = { ...newDraftPost([]), title: 'Guide' };
    const saved = { ...reloaded, imageSrcDirty: false, editorDirty: false };
    expect(editedText(saved)).toBe(editedText(reloaded));
    expect(editedText(saved)).not.toBe(editedText({ ...saved, title: 'Guide 2' }));
    // The body a Notion address converts to is no edit; the address, or a local body, is.
    const fromNotion = { ...saved, contentSource: 'notion-url' as const, notionUrl: 'https://www.notion.so/kivo/a' };
    const converted = { ...fromNotion, blocks: [{ type: 'paragraph' as const, text: 'from Notion' }] };
    expect(editedText(converted)).toBe(editedText(fromNotion));
    expect(editedText(converted)).not.toBe(editedText({ ...converted, notionUrl: 'https://www.notion.so/kivo/b' }));
    expect(editedText({ ...converted, contentSource: 'local' })).not.toBe(editedText({ ...fromNotion, contentSource: 'local' }));
  });

  it('counts a post blank until any text, address or cover is written', () => {
    expect(isBlankPost(post('draft-content-1', { title: '  ' }))).toBe(true);
    for (const field of ['title', 'body', 'kicker', 'notionUrl', 'videoUrl', 'imageSrc', 'curatedBy', 'cardCredit'] as const) {
      expect(isBlankPost(post('draft-content-1', { [field]: 'x' })), field).toBe(false);
    }
  });

  it.each([
    ['2026-06-15T18:30:00.000Z', '2026-06-15T18:30'],
    ['2026-06-15', '2026-06-15T09:00'],
    ['Now', ''],
  ])('shows publish date %s as %s', (value, shown) => {
    expect(dateTimeFieldValue(value)).toBe(shown);
  });
});

describe('floating preview', () => {
  const pub = (id: string, slots: string[]) => post(id, { status: 'published', publishDate: '2026-01-01', placements: Object.fromEntries(slots.map((s) => [s, { active: true }])) });
  const ids = (list: HubPost[]) => list.map((p) => p.id);

  it.each<[string, string[], { feature: string[]; grid: string[]; latest0: string }]>([
    ['feature slot: it alone rotates', ['hub feature'], { feature: ['me'], grid: ['c1', 'c2'], latest0: 'c1' }],
    ['a card slot: it replaces that card', ['hub card 2'], { feature: ['f'], grid: ['c1', 'me'], latest0: 'c1' }],
    ['no slot: first in the latest list', [], { feature: ['f'], grid: ['c1', 'c2'], latest0: 'me' }],
  ])('%s', (_name, slots, expected) => {
    const posts = [pub('c1', ['hub card 1']), pub('c2', ['hub card 2']), pub('f', ['hub feature']), post('me', { status: 'draft', placements: Object.fromEntries(slots.map((s) => [s, { active: true }])) })];
    const layout = previewLayout(posts, posts[3]);
    expect(ids(layout.featureRotationStories)).toEqual(expected.feature);
    expect(ids(layout.storyGrid)).toEqual(expected.grid);
    expect(layout.latestStories[0].id).toBe(expected.latest0);
  });

  it.each<[string, string[], string[]]>([
    ['a draft with a Market slot joins the rail in store order', ['market side 2'], ['m1', 'me']],
    ['without one the rail is as the Market shows it', ['hub feature'], ['m1']],
  ])('Market rail: %s', (_name, slots, expected) => {
    const posts = [pub('m1', ['market side 1']), post('m0', { status: 'draft', placements: { 'market side 3': { active: true } } }), post('me', { status: 'draft', placements: Object.fromEntries(slots.map((s) => [s, { active: true }])) })];
    expect(ids(previewMarketStories(posts, posts[2]))).toEqual(expected);
  });

  it('keeps the panel inside the window; the window edge wins over the least size', () => {
    const view = { width: 1280, height: 800 };
    expect(clampPreviewPosition(-50, 5000, view)).toEqual({ x: 16, y: 660 });
    expect(clampPreviewPosition(5000, 40, view)).toEqual({ x: 1060, y: 40 });
    expect(clampPreviewSize(100, 100, { x: 92, y: 88 }, view)).toEqual({ w: 960, h: 688 });
    expect(clampPreviewSize(5000, 100, { x: 92, y: 88 }, { width: 900, height: 800 })).toEqual({ w: 784, h: 688 });
    expect(clampPreviewSize(100, 100, { x: 16, y: 16 }, { width: 3000, height: 2000 })).toEqual({ w: 960, h: 950 });
  });
});
