import { beforeEach, describe, expect, it } from 'vitest';
import { installFakeBridge, type BridgeMessage } from '@/shared/bridge/fakeBridge';
import { openArchivePopout, openArticlePopout, openPluginDetailPopout, openPopout } from './openPopout';
import { archiveSpec, articleSpec } from './popoutKinds';
import { parsePopoutQuery } from './popoutQuery';

const fake = installFakeBridge('main');
let open: string[] = [];
const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
const ops = () => fake.sent.map((m) => m.op);

beforeEach(() => {
  fake.sent.length = 0;
  open = [];
  fake.respond = (m: BridgeMessage) => {
    if (m.op === 'window:get_all_windows') return ['main', ...open];
    if (m.op === 'webview:create_webview_window') open.push(String(m.args.label));
    return null;
  };
});

const story = { id: 'st 1', title: 'Teal & Orange', blocks: [{ big: true }], blocksEn: [], kicker: 'Look' };

describe('popout openers', () => {
  it('creates a hidden, transparent window by the table, then shows it', async () => {
    openArticlePopout(story);
    await settle();
    expect(ops()).toEqual(['window:get_all_windows', 'webview:create_webview_window', 'window:show']);
    const create = fake.sent[1].args;
    expect(create).toMatchObject({
      label: 'kivo-popout-article', title: 'Teal & Orange', width: 980, height: 950, minWidth: 720, minHeight: 540,
      visible: false, transparent: true,
    });
    const query = parsePopoutQuery(String(create.url).replace('index.html', ''));
    expect(query?.storyId).toBe('st 1');
    expect(query?.initialStory).toEqual({ id: 'st 1', title: 'Teal & Orange', kicker: 'Look' });
    expect(fake.sent[2].args).toEqual({ label: 'kivo-popout-article' });
  });

  it('retargets an open article window instead of opening another', async () => {
    open = ['kivo-popout-article'];
    openArticlePopout(story);
    await settle();
    expect(ops()).toEqual(['window:get_all_windows', 'event:emit', 'window:set_title', 'window:set_focus']);
    expect(fake.sent[1].args).toEqual({
      event: 'article:open',
      payload: { storyId: 'st 1', story: { id: 'st 1', title: 'Teal & Orange', kicker: 'Look' } },
    });
    expect(fake.sent[2].args).toEqual({ label: 'kivo-popout-article', title: 'Teal & Orange' });
  });

  it('sends the plugin to an open detail window', async () => {
    open = ['kivo-popout-plugin-detail'];
    openPluginDetailPopout({ id: 'p/9', name: 'Halation' });
    await settle();
    expect(fake.sent[1].args).toEqual({ event: 'plugin-detail:open', payload: { pluginId: 'p/9' } });
    expect(fake.sent[2].args).toEqual({ label: 'kivo-popout-plugin-detail', title: 'Halation' });
  });

  it('opening the archive twice focuses the one window', async () => {
    openArchivePopout();
    await settle();
    fake.sent.length = 0;
    openArchivePopout();
    await settle();
    expect(open).toEqual(['kivo-popout-archive']);
    expect(ops()).toEqual(['window:get_all_windows', 'window:set_focus']);
  });

  it('rejects with the creation error', async () => {
    fake.respond = (m) => (m.op === 'webview:create_webview_window' ? Promise.reject('no display') : []);
    await expect(openPopout(archiveSpec('Archive'))).rejects.toThrow('popout create failed: no display');
    expect(ops()).not.toContain('window:show');
  });

  it('encodes the story id and data into the address', () => {
    const { url } = articleSpec({ id: 'a&b', title: 'x?y' });
    expect(url).toBe('index.html?window=article&story=a%26b&storyData=' + encodeURIComponent('{"id":"a&b","title":"x?y"}'));
  });
});
