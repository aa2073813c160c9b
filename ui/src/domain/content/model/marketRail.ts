// Which posts the Market's story rail shows.
import type { HubPost } from './hubPost';

/** Published and scheduled posts holding an active "market side" slot, in the store's order. */
export function marketRailStories(posts: readonly HubPost[]): HubPost[] {
  return posts.filter(
    (post) =>
      (post.status === 'published' || post.status === 'scheduled') &&
      Object.entries(post.placements ?? {}).some(([slot, placement]) => slot.startsWith('market side') && placement?.active === true),
  );
}
