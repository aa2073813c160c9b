// The Hub's records: a post as the page keeps it, the server's content entry
// it is exchanged as, and the note blocks that make up an article body.

export type Tone = 'teal' | 'blue' | 'rose' | 'green' | 'gold' | 'ivory';
export type Visual = 'cinema' | 'resolve' | 'nodes' | 'curves' | 'luts' | 'timeline' | 'licenses' | 'folders';
export type PostStatus = 'draft' | 'published' | 'scheduled' | 'archived';
export type PostType = 'article' | 'tutorial' | 'release' | 'news' | 'guide';
export type PlacementSlot =
  | 'hub feature'
  | 'hub editor pick'
  | 'hub card 1'
  | 'hub card 2'
  | 'hub card 3'
  | 'hub card 4'
  | 'market side 1'
  | 'market side 2'
  | 'market side 3'
  | 'installed side';

export interface Placement {
  active: boolean;
  style?: string;
}

export interface Crop {
  x: number;
  y: number;
  zoom: number;
}

export interface VideoAspect {
  preset: string;
  zoom: number;
  x: number;
  y: number;
  customRatio?: number;
}

export type CalloutTone = 'blue' | 'yellow' | 'teal' | 'purple' | 'green' | 'orange' | 'red' | 'default';

export type NoteBlock =
  | { type: 'heading'; level: 1 | 2 | 3; text: string }
  | { type: 'paragraph'; text: string }
  | { type: 'callout'; tone: CalloutTone; icon: string; text: string }
  | { type: 'link'; href: string; text: string }
  | { type: 'image'; src: string; caption?: string }
  | { type: 'table'; headers: string[]; rows: string[][] }
  | { type: 'columns'; columns: NoteBlock[][] }
  | { type: 'list'; ordered: boolean; items: string[] }
  | { type: 'divider' };

export interface HubPost {
  id: string;
  kicker: string;
  title: string;
  body: string;
  readTime: string;
  tone: Tone;
  visual: Visual;
  imageSrc: string;
  crop: Crop;
  status: PostStatus;
  type: PostType;
  externalUrl?: string;
  notionUrl?: string;
  notionUrlEn?: string;
  blocks?: NoteBlock[];
  blocksEn?: NoteBlock[];
  contentSource: 'local' | 'notion-url';
  publishDate: string;
  updatedAt: string;
  placements: Partial<Record<PlacementSlot | string, Placement>>;
  mediaType: 'video' | 'image' | 'none';
  videoUrl?: string;
  videoDurationSec?: number;
  videoAspect?: VideoAspect;
  curatedBy?: string;
  cardCredit?: string;
  videoJump?: boolean;
  posterMode?: 'black' | 'image';
  showInOverview?: boolean;
  relatedPluginIds?: string[];
  editorDirty?: boolean;
  imageSrcDirty?: boolean;
  placementsDirty?: boolean;
}

export type EntryType = 'news' | 'tutorial' | 'support' | 'external_link';

/** The server's record of a post (GET /api/v1/content-entries). Loosely typed: it is outside input. */
export interface ContentEntry {
  id?: string;
  slug: string;
  title?: string;
  summary?: string;
  type?: string;
  targetUrl?: string | null;
  kicker?: string | null;
  readTime?: string | null;
  tone?: string | null;
  visual?: string | null;
  thumbnailUrl?: string | null;
  isPublished?: boolean;
  startsAt?: string | null;
  createdAt?: string | null;
  blocks?: unknown;
  blocksEn?: unknown;
  notionUrlEn?: string | null;
  placements?: unknown;
  videoUrl?: string | null;
  videoDurationSec?: number | null;
  videoAspect?: string | null;
  curatedBy?: string | null;
  cardCredit?: string | null;
  videoJump?: boolean | null;
  posterMode?: string | null;
  crop?: string | null;
  showInOverview?: boolean | null;
  relatedPluginIds?: unknown;
  sortOrder?: number;
}
