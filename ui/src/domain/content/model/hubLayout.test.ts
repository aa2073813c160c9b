import { describe, expect, it } from 'vitest';
import { hubDemoContent } from '../demo/hubDemoContent';
import { buildHubLayout } from './hubLayout';
import type { HubPost } from './hubPost';

describe('buildHubLayout', () => {
  it('lays out the built-in posts', () => {
    const layout = buildHubLayout(hubDemoContent());
    expect(layout.featureRotationStories.map((p) => p.id)).toEqual(['resolve-toolkit']);
    expect(layout.editorRotationStories.map((p) => p.id)).toEqual(['creator-workflow-pack', 'patch-rhythm-notes', 'color-science-update']);
    expect(layout.storyGrid.map((p) => p.id)).toEqual(['getting-started', 'version-notes', 'color-workflow-notes', 'catalog-highlights']);
    expect(layout.latestStories).toHaveLength(9);
  });

  it('fills a slot with the first published post and leaves unfilled slots out', () => {
    const [a, b, c] = hubDemoContent();
    const card2 = { 'hub card 2': { active: true } };
    const posts: HubPost[] = [
      { ...a, placements: card2, status: 'scheduled' },
      { ...b, placements: card2 },
      { ...c, placements: card2, showInOverview: false },
    ];
    const layout = buildHubLayout(posts);
    expect(layout.storyGrid.map((p) => p.id)).toEqual([b.id]);
    expect(layout.latestStories.map((p) => p.id)).toEqual([b.id]);
    expect(layout.featureRotationStories).toEqual([]);
  });
});
