import { describe, expect, it } from 'vitest';
import { hubDemoContent } from '../demo/hubDemoContent';
import type { HubPost } from './hubPost';
import { mergeServerPosts } from './mergePosts';

const base: HubPost = {
  id: 'p',
  kicker: 'News',
  title: 'Server title',
  body: 'Server body',
  readTime: '3 min read',
  tone: 'teal',
  visual: 'timeline',
  imageSrc: '/server.jpg',
  crop: { x: 50, y: 45, zoom: 1 },
  status: 'published',
  type: 'news',
  notionUrl: 'https://docs.test/server',
  contentSource: 'notion-url',
  publishDate: '2026-12-01',
  updatedAt: 'Today',
  placements: { 'hub feature': { active: true } },
  mediaType: 'image',
  showInOverview: true,
};
const local = (fields: Partial<HubPost>): HubPost => ({ ...base, title: 'Local title', body: 'Local body', imageSrc: '/local.jpg', ...fields });

describe('mergeServerPosts', () => {
  it('keeps an editor-dirty local post whole', () => {
    const mine = local({ editorDirty: true });
    expect(mergeServerPosts([mine], [base])).toEqual([mine]);
  });

  it('takes the server fields and keeps the local marks', () => {
    const [merged] = mergeServerPosts([local({ curatedBy: 'x', relatedPluginIds: ['p1'] })], [{ ...base, blocks: [{ type: 'divider' }] }]);
    expect(merged).toMatchObject({ title: 'Server title', body: 'Server body', imageSrc: '/server.jpg', blocks: [{ type: 'divider' }], relatedPluginIds: ['p1'] });
    expect(merged.curatedBy).toBeUndefined();
  });

  it.each<[string, Partial<HubPost>, Partial<HubPost>, Partial<HubPost>]>([
    ['dirty image stays', { imageSrcDirty: true }, {}, { imageSrc: '/local.jpg' }],
    ['different local notion address stays', { notionUrl: 'https://docs.test/mine' }, {}, { notionUrl: 'https://docs.test/mine' }],
    ['empty local notion address yields', { notionUrl: '' }, {}, { notionUrl: 'https://docs.test/server' }],
    ['dirty placements stay', { placementsDirty: true, placements: { 'hub card 1': { active: true } } }, {}, { placements: { 'hub card 1': { active: true } } }],
    ['empty server placements keep local', { placements: { 'hub card 1': { active: true } } }, { placements: {} }, { placements: { 'hub card 1': { active: true } } }],
    ['server placements win', { placements: { 'hub card 1': { active: true } } }, {}, { placements: { 'hub feature': { active: true } } }],
    ['absent server kicker keeps local', { kicker: 'Mine' }, { kicker: undefined }, { kicker: 'Mine' }],
    ['server related ids win', { relatedPluginIds: ['a'] }, { relatedPluginIds: ['b'] }, { relatedPluginIds: ['b'] }],
  ])('%s', (_name, mine, server, expected) => {
    expect(mergeServerPosts([local(mine)], [{ ...base, ...server }])[0]).toMatchObject(expected);
  });

  it('puts server posts first, then local posts the server lacks', () => {
    const demo = hubDemoContent();
    const merged = mergeServerPosts(demo, [{ ...base, id: 'server-only' }]);
    expect(merged.map((p) => p.id)).toEqual(['server-only', ...demo.map((p) => p.id)]);
    expect(mergeServerPosts(demo, [])).toEqual(demo);
  });
});
