import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, fireEvent, render, screen } from '@testing-library/react';
import { installFakeBridge, type BridgeMessage } from '@/shared/bridge/fakeBridge';
import { applyLang } from '../../../shared/i18n';
import { HubVideo, type HubVideoStory } from './HubVideo';
import { endCutAt, playLength } from './playback';

const fake = installFakeBridge('main');
const ADDRESS = 'http://127.0.0.1:40000/media/v1?token=abc';

// jsdom has no media playback: each element gets a small state that play,
// pause and the time properties read and write.
type MediaState = { paused: boolean; time: number; duration: number; ended: boolean };
const states = new WeakMap<HTMLMediaElement, MediaState>();
const stateOf = (el: HTMLMediaElement) => {
  if (!states.has(el)) states.set(el, { paused: true, time: 0, duration: NaN, ended: false });
  return states.get(el)!;
};
const saved: Record<string, PropertyDescriptor | undefined> = {};
const proto = HTMLMediaElement.prototype;
let play: ReturnType<typeof vi.fn>;
let pause: ReturnType<typeof vi.fn>;

beforeAll(() => {
  for (const key of ['paused', 'currentTime', 'duration', 'ended', 'play', 'pause']) saved[key] = Object.getOwnPropertyDescriptor(proto, key);
  Object.defineProperty(proto, 'paused', { configurable: true, get() { return stateOf(this).paused; } });
  Object.defineProperty(proto, 'ended', { configurable: true, get() { return stateOf(this).ended; } });
  Object.defineProperty(proto, 'duration', { configurable: true, get() { return stateOf(this).duration; } });
  Object.defineProperty(proto, 'currentTime', {
    configurable: true,
    get() { return stateOf(this).time; },
    set(v: number) { stateOf(this).time = v; },
  });
});
afterAll(() => {
  for (const [key, d] of Object.entries(saved)) if (d) Object.defineProperty(proto, key, d);
});

let prepared: BridgeMessage[];
let answer: (message: BridgeMessage) => unknown;

beforeEach(() => {
  applyLang('en');
  prepared = [];
  answer = () => ADDRESS;
  fake.respond = (m) => {
    if (m.cmd !== 'prepare_bilibili_video') return null;
    prepared.push(m);
    return answer(m);
  };
  play = vi.fn(function (this: HTMLMediaElement) {
    stateOf(this).paused = false;
    this.dispatchEvent(new Event('playing'));
    return Promise.resolve();
  });
  pause = vi.fn(function (this: HTMLMediaElement) {
    stateOf(this).paused = true;
    this.dispatchEvent(new Event('pause'));
  });
  Object.defineProperty(proto, 'play', { configurable: true, value: play });
  Object.defineProperty(proto, 'pause', { configurable: true, value: pause });
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
});
afterEach(() => vi.restoreAllMocks());

const STORY: HubVideoStory = {
  title: 'Night city',
  videoUrl: 'https://www.bilibili.com/video/BVhubclip0001',
  videoDurationSec: 3,
  videoAspect: { preset: '16:9', zoom: 1.2, x: 40, y: 60 },
  posterMode: 'image',
  imageSrc: '/hub-samples/fitness-gym-wide.jpg',
  visual: 'cinema',
};

const flush = () => act(async () => { await new Promise((r) => setTimeout(r, 0)); });
const container = () => document.querySelector<HTMLElement>('.hub-video')!;
const video = () => document.querySelector('video');

async function started(props: Partial<Parameters<typeof HubVideo>[0]> = {}) {
  const view = render(<HubVideo story={STORY} {...props} />);
  await flush();
  const el = view.container.querySelector('video')!;
  fireEvent(el, new Event('loadedmetadata'));
  await flush();
  return { view, el };
}

describe('play length and end cut', () => {
  it.each([
    // post length, media duration, cut at
    [3, 3, 1.8],
    [3, NaN, 3.8], // the media reports no length: the play length counts
    [undefined, 60, 28.8], // no length given: 30 s
    [1, 0.5, 0.25], // never before 0.25 s
    [120, 40, 38.8],
  ])('a %s s post with a %s s clip is cut at %s s', (length, duration, cut) => {
    expect(endCutAt(playLength(length), duration)).toBeCloseTo(cut, 5);
  });
});

describe('hub video player', () => {
  it('prepares the clip natively and plays the loopback address muted, framed and without controls', async () => {
    const { el } = await started();
    expect(prepared.map((m) => m.args)).toEqual([{ videoUrl: STORY.videoUrl }]);
    expect(el.getAttribute('src')).toBe(ADDRESS);
    expect(el.muted).toBe(true);
    expect(el.controls).toBe(false);
    expect(el.tabIndex).toBe(-1);
    expect(el.getAttribute('controlslist')).toBe('nodownload noplaybackrate nofullscreen noremoteplayback');
    expect(el.style.objectPosition).toBe('40% 60%');
    expect(el.style.transform).toBe('scale(1.2)');
    expect(play).toHaveBeenCalled();
    expect(container().dataset.phase).toBe('playing');
    expect(el.style.opacity).toBe('1');
  });

  it('loops a card clip at its end cut and stops an article clip there', async () => {
    const { el } = await started();
    const calls = play.mock.calls.length;
    stateOf(el).duration = 3;
    stateOf(el).time = 1.7;
    fireEvent(el, new Event('timeupdate'));
    expect(stateOf(el).time).toBe(1.7);
    stateOf(el).time = 1.81;
    fireEvent(el, new Event('timeupdate'));
    expect(stateOf(el).time).toBe(0);
    expect(play.mock.calls.length).toBe(calls + 1);

    const article = await started({ detail: true, loop: false });
    const second = article.el;
    stateOf(second).duration = 3;
    stateOf(second).time = 1.9;
    fireEvent(second, new Event('timeupdate'));
    expect(pause).toHaveBeenCalledTimes(1);
    expect(stateOf(second).time).toBe(1.9);
  });

  it('keeps the poster after a failed preparation and prepares again on replay', async () => {
    answer = () => {
      throw 'video site unreachable';
    };
    render(<HubVideo story={STORY} />);
    await flush();
    expect(container().dataset.phase).toBe('error');
    expect(video()).toBeNull();
    expect(container().style.backgroundImage).toContain('/hub-samples/fitness-gym-wide.jpg');
    expect(console.error).toHaveBeenCalledWith('[hub-video] failed to prepare native playback', 'video site unreachable');
    answer = () => ADDRESS;
    fireEvent.click(screen.getByRole('button', { name: 'Replay' }));
    await flush();
    expect(prepared).toHaveLength(2);
    expect(video()?.getAttribute('src')).toBe(ADDRESS);
  });

  it('drops a late answer that belongs to an older video', async () => {
    const pending: ((value: string) => void)[] = [];
    answer = () => new Promise<string>((resolve) => pending.push(resolve));
    const view = render(<HubVideo story={STORY} />);
    await flush();
    view.rerender(<HubVideo story={{ ...STORY, videoUrl: 'https://www.bilibili.com/video/BVhubclip0002' }} />);
    await flush();
    pending[1]('http://127.0.0.1:40000/media/new?token=t');
    await flush();
    pending[0]('http://127.0.0.1:40000/media/old?token=t');
    await flush();
    expect(video()?.getAttribute('src')).toBe('http://127.0.0.1:40000/media/new?token=t');
  });

  it('keeps keys and clicks on the clip from the media element and the card beneath', async () => {
    const onCardClick = vi.fn();
    const onCardKey = vi.fn();
    render(
      <div onClick={onCardClick} onKeyDown={onCardKey}>
        <HubVideo story={STORY} />
      </div>,
    );
    await flush();
    for (const key of [' ', 'Spacebar', 'k', 'K', 'j', 'l', 'm', 'F', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight']) {
      expect(fireEvent.keyDown(video()!, { key }), key).toBe(false); // default prevented
    }
    expect(onCardKey).not.toHaveBeenCalled();
    fireEvent.keyDown(video()!, { key: 'Tab' });
    expect(onCardKey).toHaveBeenCalledTimes(1);
    const shroud = document.querySelector('.hub-video-shroud')!;
    fireEvent.click(shroud);
    fireEvent.doubleClick(shroud);
    fireEvent.click(screen.getByRole('button', { name: 'Sound on' }));
    expect(onCardClick).not.toHaveBeenCalled();
  });

  it('turns the sound on and off on the element itself', async () => {
    const { el } = await started();
    fireEvent.click(screen.getByRole('button', { name: 'Sound on' }));
    expect(el.muted).toBe(false);
    fireEvent.click(screen.getByRole('button', { name: 'Mute' }));
    expect(el.muted).toBe(true);
  });

  it('prepares again and plays when a paused stage becomes current again', async () => {
    const { view } = await started();
    fireEvent.click(screen.getByRole('button', { name: 'Pause' }));
    expect(pause).toHaveBeenCalled();
    expect(screen.getByRole('button', { name: 'Play' })).toBeTruthy();
    view.rerender(<HubVideo story={STORY} active={false} />);
    await flush();
    expect(video()).toBeNull();
    expect(document.querySelector('.hub-video-shroud')).toBeNull();
    expect(container().dataset.phase).toBe('paused');
    const before = play.mock.calls.length;
    view.rerender(<HubVideo story={STORY} active />);
    await flush();
    expect(prepared).toHaveLength(2);
    fireEvent(video()!, new Event('loadedmetadata'));
    expect(play.mock.calls.length).toBe(before + 1);
  });

  it('waits on a stall and plays again once time moves on', async () => {
    const { el } = await started();
    fireEvent(el, new Event('stalled'));
    expect(container().dataset.phase).toBe('waiting');
    expect(document.querySelector('.animate-spin')).not.toBeNull();
    stateOf(el).time = 0.5;
    fireEvent(el, new Event('timeupdate'));
    expect(container().dataset.phase).toBe('playing');
    expect(document.querySelector('.animate-spin')).toBeNull();
  });

  it('stays black until the first frame when the poster mode is black', async () => {
    render(<HubVideo story={{ ...STORY, posterMode: 'black' }} />);
    await flush();
    expect(container().style.backgroundImage).toBe('');
    expect(video()!.style.opacity).toBe('0');
  });

  it('reports a refused start as blocked and a media failure as an error', async () => {
    play.mockImplementation(() => Promise.reject(new DOMException('not allowed', 'NotAllowedError')));
    render(<HubVideo story={STORY} />);
    await flush();
    fireEvent(video()!, new Event('loadedmetadata'));
    await flush();
    expect(container().dataset.phase).toBe('blocked');
    expect(console.error).toHaveBeenCalledWith('[hub-video] autoplay rejected', expect.any(DOMException));
    fireEvent(video()!, new Event('error'));
    await flush();
    expect(container().dataset.phase).toBe('error');
    expect(video()).toBeNull();
  });
});
