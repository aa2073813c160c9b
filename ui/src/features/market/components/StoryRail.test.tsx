import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { hubDemoContent, marketRailStories, STORY_ROTATE_MS, useContentPostStore, type HubPost } from '@/domain/content';
import { applyLang } from '@/shared/i18n';
import { StoryRail } from './StoryRail';

const opened = vi.hoisted(() => [] as { id: string; title: string }[]);
vi.mock('@/shared/popouts', () => ({ openStory: (story: { id: string; title: string }) => opened.push(story) }));

const demo = hubDemoContent();
const side = (slot: string, active = true) => ({ [slot]: { active } });
const post = (id: string, changes: Partial<HubPost> = {}): HubPost => ({
  ...demo[1],
  id,
  title: `Title ${id}`,
  kicker: 'Tutorial',
  placements: side('market side 1'),
  ...changes,
});

beforeEach(() => {
  applyLang('en');
  opened.length = 0;
});
afterEach(() => vi.useRealTimers());

describe('rail stories', () => {
  it('keeps published and scheduled posts with an active Market slot, in store order', () => {
    const posts = [
      post('draft', { status: 'draft' }),
      post('later', { status: 'scheduled', placements: side('market side 3') }),
      post('hub-only', { placements: side('hub card 1') }),
      post('off', { placements: side('market side 2', false) }),
      post('archived', { status: 'archived' }),
      post('now', { placements: { 'hub feature': { active: true }, 'market side 2': { active: true } } }),
    ];
    expect(marketRailStories(posts).map((p) => p.id)).toEqual(['later', 'now']);
  });

  it('the built-in posts fill the rail', () => {
    expect(marketRailStories(demo).length).toBeGreaterThan(0);
  });
});

describe('the Market rail', () => {
  const stage = () => document.querySelector<HTMLElement>('[data-testid="market-rail-rotator"] [data-current]')?.dataset.storyId;

  it('shows nothing without Market stories', () => {
    useContentPostStore.setState({ posts: [post('a', { placements: {} })] });
    const { container } = render(<StoryRail />);
    expect(container.innerHTML).toBe('');
  });

  it('rotates the first story with the spotlight, lists the rest, and opens what is chosen', () => {
    vi.useFakeTimers();
    useContentPostStore.setState({ posts: [post('a', { tone: 'rose', crop: { x: 10, y: 20, zoom: 1.5 } }), post('b'), post('c')] });
    render(<StoryRail />);
    const rail = screen.getByRole('complementary', { name: 'From the Hub' });
    expect([...rail.querySelectorAll<HTMLElement>('[data-story-id]')].map((n) => n.dataset.storyId)).toEqual(['a', 'market-rotator-mock', 'b', 'c']);
    // The spotlight takes the first story's crop.
    const spotImage = rail.querySelector<HTMLImageElement>('[data-story-id="market-rotator-mock"] img')!;
    expect(spotImage.getAttribute('src')).toBe('/hub-samples/cinema-balloons-square.jpg');
    expect(spotImage.style.objectPosition).toBe('10% 20%');

    expect(stage()).toBe('a');
    act(() => vi.advanceTimersByTime(STORY_ROTATE_MS));
    expect(stage()).toBe('market-rotator-mock');
    fireEvent.click(rail.querySelector('[data-story-id="market-rotator-mock"]')!);
    expect(opened.at(-1)).toMatchObject({ id: 'market-rotator-mock', title: 'Plugin spotlight' });

    // A jump pulses its dot for 260 ms and leaves the period running.
    act(() => vi.advanceTimersByTime(4000));
    const dots = within(screen.getByRole('group', { name: 'Featured story pages' })).getAllByRole('button');
    fireEvent.click(dots[0]);
    expect(stage()).toBe('a');
    expect(dots[0].dataset.pulsing).toBe('true');
    act(() => vi.advanceTimersByTime(260));
    expect(dots[0].dataset.pulsing).toBeUndefined();
    act(() => vi.advanceTimersByTime(STORY_ROTATE_MS - 4000 - 260));
    expect(stage()).toBe('market-rotator-mock');

    fireEvent.keyDown(rail.querySelector('[data-story-id="c"]')!, { key: 'Enter' });
    expect(opened.at(-1)).toMatchObject({ id: 'c', title: 'Title c' });
  });

  // How the rotation holds still and resumes: useStoryRotation's test.
  it('holds still while the Market tab is not shown', () => {
    vi.useFakeTimers();
    useContentPostStore.setState({ posts: [post('a'), post('b')] });
    const { rerender } = render(<StoryRail paused />);
    act(() => vi.advanceTimersByTime(STORY_ROTATE_MS * 3));
    expect(stage()).toBe('a');
    rerender(<StoryRail />);
    act(() => vi.advanceTimersByTime(STORY_ROTATE_MS));
    expect(stage()).toBe('market-rotator-mock');
  });

  it('speaks the kickers and the spotlight in Chinese', () => {
    applyLang('zh');
    useContentPostStore.setState({ posts: [post('a'), post('b', { kicker: 'Weekly' })] });
    render(<StoryRail />);
    const rail = screen.getByRole('complementary', { name: '来自 Hub' });
    expect(rail.textContent).toContain('教程');
    expect(rail.textContent).toContain('每周精选');
    expect(rail.textContent).toContain('插件聚焦');
  });
});
