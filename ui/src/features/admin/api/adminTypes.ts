// The records the administration routes answer with.
export type Localized = string | Record<string, string>;

export interface LanguageFileRecord {
  id: string;
  language: string;
  fileType: string;
  version: string;
  fileName: string;
  createdAt: string;
}

export interface AdminPlugin {
  id: string;
  slug: string;
  name: string;
  description?: string;
  type: string;
  category?: string;
  tags?: string[];
  version?: string | null;
  latestVersion?: string | null;
  isPublished?: boolean;
  languages?: string[];
  nameLoc?: Localized;
  descriptionLoc?: Localized;
  cardDescriptionLoc?: Localized;
  versionNotes?: Localized;
  contentBlocks?: unknown[];
  iconLetter?: string | null;
  coverUrl?: string | null;
  languageFiles?: LanguageFileRecord[];
}

export interface PluginForm {
  slug: string;
  name: string;
  version: string;
  description: string;
  type: string;
  category: string;
  tags: string[];
  isPublished: boolean;
  languages: string[];
  nameLoc: Localized;
  descriptionLoc: Localized;
  cardDescriptionLoc: Localized;
  versionNotes: Localized;
  contentBlocks: unknown[];
  iconLetter?: string | null;
  coverUrl?: string | null;
}

export interface PackageRecord {
  id: string;
  fileName: string;
  sizeBytes?: number;
  sha256?: string;
  languages?: string[];
}

export interface UserRow {
  id: string;
  email?: string | null;
  phone?: string | null;
  displayName?: string | null;
  isAdmin: boolean;
  disabledAt?: string | null;
  downloadCount?: number;
  createdAt?: string;
}

export interface TimelineItem {
  id: string;
  type: string;
  label: string;
  summary?: string | null;
  createdAt?: string | null;
  ip?: string | null;
}

export interface UserDetail {
  user: UserRow & {
    lastActiveAt?: string | null;
    lastIp?: string | null;
    region?: string | null;
    totpVerifiedAt?: string | null;
  };
  stats?: { downloadCount?: number };
  timeline?: TimelineItem[];
}

export interface AuditEntry {
  id: string;
  createdAt: string;
  actorId?: string | null;
  actorEmail?: string | null;
  action: string;
  targetType?: string | null;
  targetId?: string | null;
  ip?: string | null;
  before?: unknown;
  after?: unknown;
}

export interface DatedCount {
  date: string;
  count: number;
}

export interface OverviewReport {
  users: { total: number; active: number; trend: DatedCount[] };
  downloads: { total: number; trend: DatedCount[]; topPlugins: { pluginId: string; count: number }[] };
  contentViews: { total: number; items: { postId: string; title?: string | null; type?: string | null; thumbnailUrl?: string | null; count: number }[] };
  events: { total: number };
}

export interface FunnelReport {
  range: string;
  funnel: { step: string; count: number }[];
  retention: { installed: number; retained7: number; retained30: number; rate7: number; rate30: number };
}

export interface NotionKeyState {
  configured: boolean;
  masked: string;
  source: string;
  updatedAt?: string | null;
}
