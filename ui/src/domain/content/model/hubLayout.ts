// Which published posts fill which slot of the Hub page.
import type { HubPost, PlacementSlot } from './hubPost';

export interface HubLayout {
  featureRotationStories: HubPost[];
  editorRotationStories: HubPost[];
  storyGrid: HubPost[];
  latestStories: HubPost[];
}

const active = (post: HubPost, slot: string) => post.placements?.[slot]?.active === true;

/** The Manager's side cards: the first three published or scheduled posts placed there. */
export function sideStories(posts: readonly HubPost[], slot: PlacementSlot): HubPost[] {
  return posts.filter((p) => (p.status === 'published' || p.status === 'scheduled') && active(p, slot)).slice(0, 3);
}

export function buildHubLayout(posts: readonly HubPost[]): HubLayout {
  const published = posts.filter((p) => p.status === 'published');
  const storyGrid: HubPost[] = [];
  for (const slot of ['hub card 1', 'hub card 2', 'hub card 3', 'hub card 4']) {
    const first = published.find((p) => active(p, slot));
    if (first) storyGrid.push(first);
  }
  return {
    featureRotationStories: published.filter((p) => active(p, 'hub feature')),
    editorRotationStories: published.filter((p) => active(p, 'hub editor pick')),
    storyGrid,
    latestStories: published.filter((p) => p.showInOverview !== false),
  };
}
