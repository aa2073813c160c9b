import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { buildHubLayout, hubDemoContent, type HubPost, useContentPostStore } from '@/domain/content';
import { installFakeBridge } from '@/shared/bridge/fakeBridge';
import { applyLang } from '../../../shared/i18n';
import { ArchiveView } from './ArchiveView';
import { ArticleView } from './ArticleView';
import { HubPage } from './HubPage';
import { ROTATE_MS, StoryRotator } from './StoryRotator';

const fake = installFakeBridge('main');

const demo = hubDemoContent();
const post = (id: string, changes: Partial<HubPost> = {}): HubPost => ({ ...demo[1], id, title: `Title ${id}`, kicker: 'Tutorial', ...changes });
const videoPost = (id: string): HubPost => post(id, { mediaType: 'video', videoUrl: `https://www.bilibili.com/video/BV${id}`, videoDurationSec: 6 });

beforeEach(() => {
  applyLang('en');
  fake.sent.length = 0;
  fake.respond = (m) => (m.cmd === 'prepare_bilibili_video' ? new Promise(() => undefined) : null);
});
afterEach(() => {
  vi.useRealTimers();
});

const currentStage = () => document.querySelector<HTMLElement>('.hub-stage[data-current]')?.dataset.storyId;

describe('story rotator', () => {
  it('shows no dots and never advances with one story', () => {
    vi.useFakeTimers();
    render(<StoryRotator stories={[post('a')]} onSelect={() => {}} placementKey="hub feature" />);
    expect(screen.queryByRole('group')).toBeNull();
    act(() => vi.advanceTimersByTime(ROTATE_MS * 3));
    expect(currentStage()).toBe('a');
  });

  it('advances every 10 s and gives a manual jump a full period', () => {
    vi.useFakeTimers();
    render(<StoryRotator stories={[post('a'), post('b'), post('c')]} onSelect={() => {}} slotKicker="Featured note" placementKey="hub feature" />);
    expect(screen.getByRole('region', { name: 'Featured note' })).toBeTruthy();
    const dots = within(screen.getByRole('group', { name: 'Featured note pages' })).getAllByRole('button');
    expect(dots.map((d) => d.getAttribute('aria-label'))).toEqual(['Show Title a', 'Show Title b', 'Show Title c']);
    act(() => vi.advanceTimersByTime(ROTATE_MS));
    expect(currentStage()).toBe('b');
    act(() => vi.advanceTimersByTime(6000));
    fireEvent.click(dots[2]);
    expect(currentStage()).toBe('c');
    expect(dots[2].getAttribute('aria-pressed')).toBe('true');
    expect(dots[2].dataset.pulsing).toBe('true');
    act(() => vi.advanceTimersByTime(260));
    expect(dots[2].dataset.pulsing).toBeUndefined();
    act(() => vi.advanceTimersByTime(ROTATE_MS - 261));
    expect(currentStage()).toBe('c');
    act(() => vi.advanceTimersByTime(1));
    expect(currentStage()).toBe('a');
  });

  // How the rotation holds still and resumes: useStoryRotation's test.
  it('holds still while another tab is shown', () => {
    vi.useFakeTimers();
    const stories = [post('a'), post('b'), post('c')];
    const { rerender } = render(<StoryRotator stories={stories} onSelect={() => {}} placementKey="hub feature" paused />);
    act(() => vi.advanceTimersByTime(ROTATE_MS * 5));
    expect(currentStage()).toBe('a');
    rerender(<StoryRotator stories={stories} onSelect={() => {}} placementKey="hub feature" />);
    act(() => vi.advanceTimersByTime(ROTATE_MS));
    expect(currentStage()).toBe('b');
  });

  it('gives only the shown stage its picture, and the one fading out until the fade ends', () => {
    vi.useFakeTimers();
    render(<StoryRotator stories={[post('a'), post('b'), post('c')]} onSelect={() => {}} placementKey="hub feature" />);
    const withMedia = () => [...document.querySelectorAll<HTMLElement>('.hub-stage')].filter((s) => s.querySelector('.hub-media')).map((s) => s.dataset.storyId);
    expect(withMedia()).toEqual(['a']);
    act(() => vi.advanceTimersByTime(ROTATE_MS));
    expect(withMedia()).toEqual(['a', 'b']);
    act(() => vi.advanceTimersByTime(500));
    expect(withMedia()).toEqual(['b']);
  });

  it('hides the other stages from the keyboard and assistive technology', () => {
    render(<StoryRotator stories={[post('a'), post('b')]} onSelect={() => {}} placementKey="hub editor pick" />);
    const stages = document.querySelectorAll<HTMLElement>('.hub-stage');
    expect([...stages].map((s) => [s.tabIndex, s.getAttribute('aria-hidden')])).toEqual([
      [0, 'false'],
      [-1, 'true'],
    ]);
    expect(screen.getByRole('region', { name: 'Story rotation' })).toBeTruthy();
    expect(screen.getByRole('group', { name: 'Story pages' })).toBeTruthy();
  });

  it('opens a story from its title but not from its video, and Space on a video does nothing', () => {
    const onSelect = vi.fn();
    render(<StoryRotator stories={[videoPost('v1'), post('b')]} onSelect={onSelect} placementKey="hub feature" />);
    fireEvent.click(document.querySelector('.hub-video-shroud')!);
    expect(onSelect).not.toHaveBeenCalled();
    const stage = document.querySelector<HTMLElement>('.hub-stage[data-current]')!;
    expect(fireEvent.keyDown(stage, { key: ' ' })).toBe(false);
    expect(onSelect).not.toHaveBeenCalled();
    fireEvent.click(within(stage).getByText('Title v1'));
    fireEvent.keyDown(stage, { key: 'Enter' });
    expect(onSelect).toHaveBeenCalledTimes(2);
    expect(onSelect.mock.calls[0][0].id).toBe('v1');
  });

  it('carries the current story placement style as a class', () => {
    const styled = post('a', { placements: { 'hub feature': { active: true, style: 'full-bleed' } } });
    render(<StoryRotator stories={[styled]} onSelect={() => {}} placementKey="hub feature" />);
    expect(document.querySelector('.hub-rotator')!.className).toContain('hub-style-full-bleed');
  });
});

describe('hub page', () => {
  const actions = { onSelectStory: vi.fn(), onReadLatest: vi.fn(), onArchive: vi.fn() };

  it('lays out the built-in posts in their slots, the latest ones up to the limit', () => {
    render(<HubPage layout={buildHubLayout(demo)} latestLimit={8} {...actions} />);
    expect(document.querySelector('.hub-feature [data-current]')?.getAttribute('data-story-id')).toBe('resolve-toolkit');
    expect([...document.querySelectorAll('.hub-editor-pick .hub-stage')].map((s) => s.getAttribute('data-story-id'))).toEqual([
      'creator-workflow-pack',
      'patch-rhythm-notes',
      'color-science-update',
    ]);
    const latest = screen.getByRole('region', { name: 'Latest notes' });
    expect(latest.querySelectorAll('.hub-story-card')).toHaveLength(8);
    fireEvent.click(within(latest).getByRole('button', { name: 'View archive' }));
    expect(actions.onArchive).toHaveBeenCalled();
    fireEvent.click(within(latest).getAllByRole('button')[1]);
    expect(actions.onSelectStory).toHaveBeenCalledWith(expect.objectContaining({ id: 'creator-workflow-pack' }));
  });

  it('shows one still card per rotator in preview, with the feature placement style', () => {
    render(<HubPage layout={buildHubLayout(demo)} preview {...actions} />);
    expect(document.querySelector('.hub-rotator')).toBeNull();
    expect(document.querySelector('.hub-feature')!.className).toContain('hub-preview-cover');
    expect(document.querySelector('.hub-feature')!.getAttribute('data-story-id')).toBe('resolve-toolkit');
  });

  it('says so when nothing is published', () => {
    const onOpenMarket = vi.fn();
    render(<HubPage layout={buildHubLayout([post('d', { status: 'draft' })])} onOpenMarket={onOpenMarket} {...actions} />);
    expect(screen.getByText('Nothing to read yet')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Open Market' }));
    expect(onOpenMarket).toHaveBeenCalled();
    expect((screen.getByRole('button', { name: 'Read the latest' }) as HTMLButtonElement).disabled).toBe(true);
  });
});

describe('article view', () => {
  const body = (lang: 'en' | 'zh') => {
    applyLang(lang);
    render(<ArticleView story={demo[0]} onBack={() => {}} onMarket={() => {}} onSelectStory={() => {}} />);
    return document.querySelector('.note-renderer')!.textContent!;
  };

  it('shows the English body in English and the Chinese one otherwise', () => {
    expect(body('en')).toContain('A film look you can repeat');
    document.body.innerHTML = '';
    expect(body('zh')).not.toContain('A film look you can repeat');
  });

  it('lists three related posts and opens the Market from a story without an outside link', () => {
    useContentPostStore.setState({ posts: demo });
    const onSelectStory = vi.fn();
    const onMarket = vi.fn();
    render(<ArticleView story={demo[0]} onBack={() => {}} onMarket={onMarket} onSelectStory={onSelectStory} />);
    expect(screen.getByRole('dialog', { name: `${demo[0].title} hub article` })).toBeTruthy();
    const related = screen.getByText('Related').closest('section')!;
    const rows = within(related).getAllByRole('button');
    expect(rows.map((r) => r.textContent)).toEqual(demo.slice(1, 4).map((p) => `${p.kicker}${p.title}`));
    fireEvent.click(rows[0]);
    expect(onSelectStory).toHaveBeenCalledWith(demo[1]);
    fireEvent.click(screen.getByRole('button', { name: 'Open Market' }));
    expect(onMarket).toHaveBeenCalled();
  });

  it('opens only a web address as the related plugin, outside the program', () => {
    const open = (externalUrl: string) => {
      fake.sent.length = 0;
      const view = render(<ArticleView story={post('x', { externalUrl })} onBack={() => {}} onMarket={() => {}} onSelectStory={() => {}} />);
      const button = screen.queryByRole('button', { name: 'Open plugin' });
      button?.click();
      view.unmount();
      return { shown: !!button, opened: fake.sent.filter((m) => m.type === 'shell').map((m) => m.args) };
    };
    expect(open('https://example.com/lut-pack')).toEqual({ shown: true, opened: [{ path: 'https://example.com/lut-pack' }] });
    for (const bad of ['javascript:alert(1)', 'java\tscript:alert(1)', '\u0000javascript:alert(1)', 'mailto:a@b.c', '//evil.test/x', '/\\evil.test']) {
      expect(open(bad), bad).toEqual({ shown: false, opened: [] });
    }
  });

  it('closes on Escape and on the backdrop, and shows no scroll cue when the body fits', () => {
    const onBack = vi.fn();
    render(<ArticleView story={post('x')} onBack={onBack} onMarket={() => {}} onSelectStory={() => {}} />);
    expect(document.querySelector('.hub-article-layer [data-at-bottom]')).toBeNull();
    fireEvent.keyDown(document, { key: 'Escape' });
    const layer = document.querySelector('.hub-article-layer')!;
    fireEvent.mouseDown(layer);
    fireEvent.click(layer);
    expect(onBack).toHaveBeenCalledTimes(2);
  });
});

describe('archive view', () => {
  it('finds posts by title or kicker, ignoring case, and says when nothing matches', () => {
    const stories = [post('a', { title: 'Grain study' }), post('b', { title: 'Night city', kicker: 'Curation' }), post('c', { title: 'Folders' })];
    const onSetActiveStory = vi.fn();
    render(<ArchiveView stories={stories} activeStory={stories[0]} onClose={() => {}} onSetActiveStory={onSetActiveStory} />);
    const search = screen.getByRole('searchbox', { name: 'Search posts' });
    const rows = () => [...document.querySelectorAll<HTMLElement>('[data-story-id]')].filter((el) => el.tagName === 'BUTTON').map((el) => el.dataset.storyId);
    fireEvent.change(search, { target: { value: 'CURATION' } });
    expect(rows()).toEqual(['b']);
    fireEvent.change(search, { target: { value: 'grain' } });
    expect(rows()).toEqual(['a']);
    expect(screen.getByRole('button', { current: true }).dataset.storyId).toBe('a');
    fireEvent.change(search, { target: { value: 'nothing like it' } });
    expect(rows()).toEqual([]);
    expect(screen.getByText('No posts match “nothing like it”.')).toBeTruthy();
    fireEvent.change(search, { target: { value: '' } });
    fireEvent.click(screen.getByText('Folders'));
    expect(onSetActiveStory).toHaveBeenCalledWith(stories[2]);
  });
});
