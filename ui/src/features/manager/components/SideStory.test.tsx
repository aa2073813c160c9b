import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { hubDemoContent, sideStories, useContentPostStore, type HubPost } from '@/domain/content';
import { installFakeBridge } from '@/shared/bridge/fakeBridge';
import { applyLang } from '@/shared/i18n';
import { openStory } from '@/shared/popouts';
import { SIDE_STORY_MS, SideStory } from './SideStory';

vi.mock('@/shared/popouts', () => ({ openStory: vi.fn() }));
installFakeBridge('main');
const demo = hubDemoContent();
const post = (id: string, changes: Partial<HubPost> = {}): HubPost => ({
  ...demo[0],
  id,
  title: `Title ${id}`,
  status: 'published',
  placements: { 'installed side': { active: true } },
  ...changes,
});
const initial = useContentPostStore.getState();

beforeEach(() => applyLang('en'));
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  useContentPostStore.setState(initial, true);
});

describe('the Manager side story', () => {
  it('takes the first three published or scheduled posts placed on the Manager', () => {
    const posts = [
      post('draft', { status: 'draft' }),
      post('a'),
      post('elsewhere', { placements: { 'market side 1': { active: true } } }),
      post('off', { placements: { 'installed side': { active: false } } }),
      post('b', { status: 'scheduled' }),
      post('archived', { status: 'archived' }),
      post('c'),
      post('d'),
    ];
    expect(sideStories(posts, 'installed side').map((p) => p.id)).toEqual(['a', 'b', 'c']);
  });

  it('turns every 10 s, jumps by its dots with a full period after, and opens the story', () => {
    vi.useFakeTimers();
    useContentPostStore.setState({ posts: [post('a'), post('b'), post('c')] });
    render(<SideStory />);
    const shown = () => document.querySelector<HTMLElement>('[data-side-story]')?.dataset.sideStory;
    expect(shown()).toBe('a');
    act(() => vi.advanceTimersByTime(SIDE_STORY_MS));
    expect(shown()).toBe('b');
    act(() => vi.advanceTimersByTime(4000));
    fireEvent.keyDown(screen.getByRole('button', { name: 'Go to card 1' }), { key: 'Enter' });
    expect(shown()).toBe('a');
    act(() => vi.advanceTimersByTime(SIDE_STORY_MS - 1));
    expect(shown()).toBe('a');
    act(() => vi.advanceTimersByTime(1));
    expect(shown()).toBe('b');

    fireEvent.click(screen.getByRole('button', { name: 'Title b' }));
    expect(vi.mocked(openStory)).toHaveBeenCalledWith(expect.objectContaining({ id: 'b' }));
  });

  it('keeps its place empty without a story and shows one story without dots', () => {
    useContentPostStore.setState({ posts: [post('draft', { status: 'draft' })] });
    const { rerender } = render(<SideStory />);
    expect(document.querySelector('[data-side-story=""]')).not.toBeNull();
    useContentPostStore.setState({ posts: [post('solo')] });
    rerender(<SideStory />);
    expect(screen.getByRole('button', { name: 'Title solo' })).toBeTruthy();
    expect(screen.queryByRole('group')).toBeNull();
  });
});
