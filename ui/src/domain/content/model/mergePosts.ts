// Server content laid over the local posts: the server owns what it
// publishes, the admin editor's unsent edits and local-only posts survive.
import type { HubPost } from './hubPost';

const SERVER_FIELDS = [
  'title',
  'body',
  'crop',
  'status',
  'type',
  'externalUrl',
  'publishDate',
  'updatedAt',
  'mediaType',
  'videoUrl',
  'videoDurationSec',
  'videoAspect',
  'curatedBy',
  'cardCredit',
  'videoJump',
  'posterMode',
  'blocks',
  'blocksEn',
  'notionUrlEn',
] as const satisfies readonly (keyof HubPost)[];

const SERVER_UNLESS_ABSENT = ['kicker', 'readTime', 'tone', 'visual', 'showInOverview'] as const satisfies readonly (keyof HubPost)[];

function mergeOne(server: HubPost, local: HubPost): HubPost {
  const merged: HubPost = { ...server, ...local };
  const take = (key: keyof HubPost) => {
    if (server[key] === undefined) delete merged[key];
    else (merged as unknown as Record<string, unknown>)[key] = server[key];
  };
  for (const key of SERVER_FIELDS) take(key);
  merged.imageSrc = local.imageSrcDirty ? local.imageSrc : server.imageSrc;
  merged.notionUrl = local.notionUrl && local.notionUrl !== server.notionUrl ? local.notionUrl : server.notionUrl;
  for (const key of SERVER_UNLESS_ABSENT) {
    if (server[key] !== undefined) (merged as unknown as Record<string, unknown>)[key] = server[key];
  }
  const serverPlacements = server.placements && Object.keys(server.placements).length ? server.placements : null;
  merged.placements = local.placementsDirty ? local.placements : serverPlacements ?? local.placements;
  merged.relatedPluginIds = server.relatedPluginIds?.length ? server.relatedPluginIds : local.relatedPluginIds;
  if (merged.relatedPluginIds === undefined) delete merged.relatedPluginIds;
  return merged;
}

/** The merged server posts in server order, then every local post the server does not have. */
export function mergeServerPosts(local: readonly HubPost[], server: readonly HubPost[]): HubPost[] {
  const byId = new Map(local.map((p) => [p.id, p]));
  const serverIds = new Set<string>();
  const merged: HubPost[] = [];
  for (const post of server) {
    if (serverIds.has(post.id)) continue;
    serverIds.add(post.id);
    const mine = byId.get(post.id);
    merged.push(!mine ? post : mine.editorDirty ? mine : mergeOne(post, mine));
  }
  return [...merged, ...local.filter((p) => !serverIds.has(p.id))];
}
