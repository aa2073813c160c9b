import { describe, expect, it } from 'vitest';
import { articleSpec, parsePopoutQuery } from '../popouts';
import { readPageEvent, type PageEvent } from './pageEvents';

const story = { id: 's1', title: 'Teal & Orange', kicker: 'Look' };

describe('page event payloads', () => {
  it.each<[PageEvent, unknown, unknown]>([
    ['article:open', { storyId: 's1', story }, { storyId: 's1', story }],
    ['article:open', { storyId: 's1', story: { title: 'No id' } }, { storyId: 's1', story: null }],
    ['article:open', { storyId: 's1', story: { id: 7, title: 'Number id' } }, { storyId: 's1', story: null }],
    ['article:open', { storyId: 's1', story: { id: 's1' } }, { storyId: 's1', story: null }],
    ['article:open', { storyId: 7 }, undefined],
    ['article:open', null, undefined],
    ['plugin-detail:open', { pluginId: 'p/9' }, { pluginId: 'p/9' }],
    ['plugin-detail:open', { pluginId: ['p'] }, undefined],
    ['sync:lang-changed', 'zh', 'zh'],
    ['sync:lang-changed', 'fr', undefined],
    ['sync:auth-changed', { anything: 1 }, null],
  ])('%s %j reads as %j', (event, payload, expected) => {
    expect(readPageEvent(event, payload)).toEqual(expected);
  });

  it('the article address and the article event refuse the same stories', () => {
    const address = (data: unknown) =>
      parsePopoutQuery('?window=article&story=s1&storyData=' + encodeURIComponent(JSON.stringify(data)))?.initialStory;
    for (const bad of [{ title: 'No id' }, { id: '', title: 'Empty id' }, { id: 's1' }, ['s1']]) {
      expect(address(bad), JSON.stringify(bad)).toBeNull();
      expect(readPageEvent('article:open', { storyId: 's1', story: bad })?.story, JSON.stringify(bad)).toBeNull();
    }
    expect(parsePopoutQuery(articleSpec(story).url.replace('index.html', ''))?.initialStory).toEqual(story);
  });
});
