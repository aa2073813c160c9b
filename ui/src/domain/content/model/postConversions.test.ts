import { describe, expect, it } from 'vitest';
import type { ContentEntry, HubPost } from './hubPost';
import { entryFromPost, FALLBACK_COVERS, postFromEntry, sortOrderOf } from './postConversions';

const NOW = Date.parse('2026-12-17T10:00:00Z');
const entry = (fields: Partial<ContentEntry>): ContentEntry => ({ slug: 'a-post', title: 'T', summary: 'S', isPublished: true, ...fields });

describe('postFromEntry', () => {
  it.each<[string, Partial<ContentEntry>, Partial<HubPost>]>([
    ['support without kicker', { type: 'support' }, { kicker: 'Guide', type: 'guide', visual: 'folders' }],
    ['news', { type: 'news', kicker: '  Weekly ' }, { kicker: 'Weekly', type: 'news', visual: 'timeline' }],
    ['external link', { type: 'external_link', targetUrl: 'https://x.test/a' }, { kicker: 'Link', type: 'article', externalUrl: 'https://x.test/a', notionUrl: '' }],
    ['tutorial target', { type: 'tutorial', targetUrl: 'https://docs.test/t' }, { notionUrl: 'https://docs.test/t', externalUrl: undefined }],
    ['starts tomorrow', { startsAt: '2026-12-18T09:00:00Z' }, { status: 'scheduled', publishDate: '2026-12-18' }],
    ['started yesterday', { startsAt: '2026-12-16T09:00:00Z' }, { status: 'published' }],
    ['unpublished', { isPublished: false, startsAt: '2026-12-18T09:00:00Z' }, { status: 'draft' }],
    ['invalid start time', { startsAt: 'soon', createdAt: '2026-01-02T00:00:00Z' }, { status: 'published', publishDate: 'soon' }],
    ['created date', { createdAt: '2026-01-02T03:04:05Z' }, { publishDate: '2026-01-02', updatedAt: 'Today' }],
    ['crop with x only', { crop: '{"x": 10}' }, { crop: { x: 10, y: 45, zoom: 1 } }],
    ['crop with bad parts', { crop: '{"x": -5, "y": "a", "zoom": 0}' }, { crop: { x: 50, y: 45, zoom: 1 } }],
    ['crop unparsable', { crop: '{x' }, { crop: { x: 50, y: 45, zoom: 1 } }],
    ['read time blank', { readTime: '  ' }, { readTime: '' }],
    ['valid tone and visual', { tone: 'gold', visual: 'nodes' }, { tone: 'gold', visual: 'nodes' }],
    ['rooted thumbnail', { thumbnailUrl: '/uploads/a.jpg' }, { imageSrc: '/uploads/a.jpg' }],
    ['web thumbnail', { thumbnailUrl: 'https://cdn.test/a.jpg' }, { imageSrc: 'https://cdn.test/a.jpg' }],
    ['protocol-relative thumbnail', { thumbnailUrl: '//evil.test/a.jpg' }, { imageSrc: FALLBACK_COVERS[0] }],
    ['backslash thumbnail', { thumbnailUrl: '/\\evil.test/a.jpg' }, { imageSrc: FALLBACK_COVERS[0] }],
    ['script thumbnail', { thumbnailUrl: 'java\tscript:alert(1)' }, { imageSrc: FALLBACK_COVERS[0] }],
    ['overview off', { showInOverview: false }, { showInOverview: false }],
    ['related ids', { relatedPluginIds: ['', 'p1', 3] }, { relatedPluginIds: ['p1'] }],
    ['no related ids', { relatedPluginIds: ['', '  '] }, { relatedPluginIds: undefined }],
  ])('%s', (_name, fields, expected) => {
    const post = postFromEntry(entry(fields), 0, NOW);
    for (const [key, value] of Object.entries(expected)) expect(post[key as keyof HubPost], key).toEqual(value);
  });

  it('chooses tone and cover by position when the entry has none', () => {
    const tones = [0, 1, 6, 7].map((i) => postFromEntry(entry({}), i, NOW).tone);
    expect(tones).toEqual(['teal', 'blue', 'teal', 'blue']);
    expect(postFromEntry(entry({}), 5, NOW).imageSrc).toBe(FALLBACK_COVERS[1]);
  });

  it('takes blocks only when every element is a typed object, and bounds them', () => {
    const good = postFromEntry(entry({ blocks: [{ type: 'paragraph', text: 'x' }], blocksEn: [{ type: 'heading', level: 1, text: 'y' }, null] }), 0, NOW);
    expect(good.blocks).toEqual([{ type: 'paragraph', text: 'x' }]);
    expect(good.blocksEn).toBeUndefined();
    expect(good.contentSource).toBe('local');
    expect(postFromEntry(entry({ blocks: [] }), 0, NOW).contentSource).toBe('notion-url');
  });

  it('reads placements that carry a boolean active', () => {
    const post = postFromEntry(
      entry({ placements: { 'hub feature': { active: true, style: 'cover' }, 'hub card 1': { active: 'yes' }, 'hub card 2': { active: false, style: '' }, x: 3 } }),
      0,
      NOW,
    );
    expect(post.placements).toEqual({ 'hub feature': { active: true, style: 'cover' }, 'hub card 2': { active: false } });
    expect(postFromEntry(entry({ placements: [1] }), 0, NOW).placements).toEqual({});
  });

  it('reads a video post with its framing and defaults', () => {
    const video = 'https://www.bilibili.com/video/BVhubclip0001';
    const post = postFromEntry(entry({ videoUrl: video, targetUrl: video, videoAspect: '"9:16"', videoDurationSec: 12, posterMode: 'other' }), 0, NOW);
    expect(post).toMatchObject({ mediaType: 'video', notionUrl: '', videoJump: false, posterMode: 'image', videoDurationSec: 12 });
    expect(post.videoAspect).toEqual({ preset: '9:16', zoom: 1, x: 50, y: 50 });
    const unparsable = postFromEntry(entry({ videoUrl: video, videoAspect: '{bad', posterMode: 'black' }), 0, NOW);
    expect(unparsable.videoAspect).toBeUndefined();
    expect(unparsable.posterMode).toBe('black');
    expect(postFromEntry(entry({}), 0, NOW).mediaType).toBe('image');
  });
});

const post = (fields: Partial<HubPost>): HubPost => ({
  ...postFromEntry(entry({ type: 'news', targetUrl: 'https://docs.test/a' }), 0, NOW),
  ...fields,
});

describe('entryFromPost', () => {
  it('refuses a post without a slug id or a usable target', () => {
    expect(entryFromPost(post({ id: 'Draft 1' }))).toBeNull();
    expect(entryFromPost(post({ id: '-lead' }))).toBeNull();
    expect(entryFromPost(post({ notionUrl: '' }))).toBeNull();
    expect(entryFromPost(post({ notionUrl: 'javascript:alert(1)' }))).toBeNull();
    expect(entryFromPost(post({ notionUrl: '', mediaType: 'video', videoUrl: 'https://v.test/BV1' }))?.targetUrl).toBe('https://v.test/BV1');
  });

  it('maps the fields and trims texts', () => {
    const e = entryFromPost(post({ title: '  ', body: ' ', kicker: ' ', type: 'guide', status: 'scheduled', publishDate: '2027-01-01', imageSrc: 'x.jpg' }))!;
    expect(e).toMatchObject({ title: 'Untitled', summary: '—', kicker: null, type: 'support', isPublished: true, startsAt: '2027-01-01', thumbnailUrl: null });
    expect(entryFromPost(post({ externalUrl: 'https://ext.test', status: 'draft' }))).toMatchObject({ type: 'external_link', targetUrl: 'https://ext.test', isPublished: false, startsAt: null });
  });

  it('sends video fields for video posts and the crop for the others', () => {
    const image = entryFromPost(post({ crop: { x: 1, y: 2, zoom: 3 } }))!;
    expect(image).toMatchObject({ crop: '{"x":1,"y":2,"zoom":3}', videoUrl: null, posterMode: null });
    const video = entryFromPost(post({ mediaType: 'video', videoUrl: 'https://v.test/BV1', curatedBy: ' ', cardCredit: ' Lin ' }))!;
    expect(video).toMatchObject({ crop: null, videoUrl: 'https://v.test/BV1', curatedBy: null, cardCredit: 'Lin', videoJump: false, posterMode: 'black' });
  });

  it.each<[HubPost['placements'], number]>([
    [{ 'hub feature': { active: true } }, 10],
    [{ 'hub feature': { active: false }, 'hub editor pick': { active: true } }, 20],
    [{ 'hub card 3': { active: true }, 'hub feature': { active: true } }, 33],
    [{ 'market side 1': { active: true } }, 100],
    [{}, 100],
  ])('sort order of %j is %i', (placements, order) => {
    expect(sortOrderOf(placements)).toBe(order);
  });
});
