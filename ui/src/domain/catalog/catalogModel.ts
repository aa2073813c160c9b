// The catalogue record: one server record normalised into the shape every
// screen reads, with its trust label, trust signals and localised texts.
import type { CatalogLanguageFile } from '@/domain/installs';
import { MAKER_NAME } from '@/shared/brand';
import { readContentBlocks, type ContentBlock } from './contentBlocks';

export type { ContentBlock };

export type LocalizedText = string | Record<string, string>;
export type PluginType = 'DCTL' | 'LUT' | 'OFX' | 'APP' | '3rd Party';
export type SourceLabel = 'official' | 'verified' | 'local' | 'unverified' | 'deprecated';
export type SignalLevel = 'safe' | 'neutral' | 'caution' | 'danger';

export interface TrustSignal {
  id: string;
  label: string;
  description: string;
  level: SignalLevel;
}

export interface CatalogPlugin {
  id: string;
  slug: string;
  name: string;
  description: string;
  type: PluginType;
  /** The server's own type in capitals ("POWERGRADE", "SCRIPT", ...), which `type` folds. */
  serverType: string;
  category: string;
  tags: string[];
  latestVersion: string;
  supportedPlatforms: string[];
  supportedHosts: string[];
  installTargets: string[];
  iconLetter?: string;
  coverUrl?: string;
  contentBlocks: ContentBlock[];
  status: 'not_installed';
  requiresAuth: boolean;
  sourceLabel: SourceLabel;
  publisherName: string;
  nameLoc?: LocalizedText;
  descriptionLoc?: LocalizedText;
  cardDescriptionLoc?: LocalizedText;
  versionNotes?: LocalizedText;
  trustSignals: TrustSignal[];
  latestPackageId: string | number | null;
  latestPackageSha256: string | null;
  latestPackageFileName: string | null;
  latestPackageSizeBytes: number | null;
  languages: string[];
  languageFiles: CatalogLanguageFile[];
  source: 'system' | 'admin';
}

/** The publisher shown when the server names none. */
export const DEFAULT_PUBLISHER_NAME = MAKER_NAME;

export const TRUST_LABELS: Record<SourceLabel, { title: string; description: string }> = {
  official: { title: 'Official', description: 'Published by KIVO or an approved first-party catalog source.' },
  verified: { title: 'Verified', description: 'Reviewed catalog listing with package integrity metadata.' },
  local: { title: 'Local', description: 'Loaded from a local package or local catalog source.' },
  unverified: { title: 'Unverified', description: 'Source has not been fully verified yet. Install with caution.' },
  deprecated: { title: 'Deprecated', description: 'This listing is kept for compatibility and may be replaced later.' },
};

const SOURCE_LABELS = Object.keys(TRUST_LABELS) as SourceLabel[];
const LEVELS: SignalLevel[] = ['safe', 'neutral', 'caution', 'danger'];

export function mapPluginType(type: unknown): PluginType {
  switch (type) {
    case 'DCTL':
    case 'LUT':
    case 'OFX':
      return type;
    case 'POWERGRADE':
    case 'SCRIPT':
      return 'APP';
    default:
      return '3rd Party';
  }
}

const TYPE_NAMES: Record<string, string> = { POWERGRADE: 'PowerGrade', SCRIPT: 'Script' };

/** The type a card or detail view names: PowerGrade stills and scripts by their own names, not "APP". */
export const typeName = (p: Pick<CatalogPlugin, 'type' | 'serverType'>) => TYPE_NAMES[p.serverType] ?? p.type;

/**
 * Whether the Market can install the listing: it needs a package with its
 * download metadata or per-language files, and scripts are never installed
 * from the catalogue (the install plan leaves them out).
 */
export const installable = (p: Pick<CatalogPlugin, 'serverType' | 'latestPackageId' | 'latestPackageSha256' | 'languageFiles'>) =>
  p.serverType !== 'SCRIPT' && ((p.latestPackageId !== null && p.latestPackageId !== '' && !!p.latestPackageSha256) || p.languageFiles.length > 0);

type Raw = Record<string, unknown>;
const text = (v: unknown) => (typeof v === 'string' ? v : '');
const textOrNull = (v: unknown) => (typeof v === 'string' && v !== '' ? v : null);
const texts = (v: unknown) => (Array.isArray(v) ? v.filter((x): x is string => typeof x === 'string') : []);
const isLocalized = (v: unknown): v is LocalizedText =>
  typeof v === 'string' || (typeof v === 'object' && v !== null && !Array.isArray(v));

export function deriveSourceLabel(tags: string[], packageId: unknown, sha256: unknown): SourceLabel {
  const lower = new Set(tags.map((t) => t.toLowerCase()));
  for (const label of ['deprecated', 'local', 'unverified'] as const) if (lower.has(label)) return label;
  return packageId != null && packageId !== '' && sha256 ? 'verified' : 'official';
}

export function deriveTrustSignals(label: SourceLabel, sha256: string | null): TrustSignal[] {
  const source: TrustSignal = {
    id: 'source-label',
    label: TRUST_LABELS[label].title,
    description: TRUST_LABELS[label].description,
    level: label === 'deprecated' || label === 'unverified' ? 'caution' : 'safe',
  };
  const checksum: TrustSignal = sha256
    ? { id: 'sha256', label: 'SHA-256 verified', description: 'KIVO Manager verifies the package checksum before installation.', level: 'safe' }
    : {
        id: 'sha256-missing',
        label: 'Package checksum missing',
        description: 'Installation is blocked until package integrity metadata is available.',
        level: 'caution',
      };
  return [source, checksum];
}

function serverSignals(value: unknown): TrustSignal[] {
  if (!Array.isArray(value)) return [];
  return value
    .filter((s): s is Raw => typeof s === 'object' && s !== null)
    .map((s) => ({
      id: text(s.id),
      label: text(s.label),
      description: text(s.description),
      level: LEVELS.includes(s.level as SignalLevel) ? (s.level as SignalLevel) : 'neutral',
    }));
}

/** One server record as a catalogue record; missing fields take their defaults. */
export function normalizeCatalogPlugin(raw: unknown): CatalogPlugin {
  const r: Raw = typeof raw === 'object' && raw !== null ? (raw as Raw) : {};
  const slug = text(r.slug);
  const tags = texts(r.tags);
  const sha256 = textOrNull(r.latestPackageSha256);
  const packageId = typeof r.latestPackageId === 'string' || typeof r.latestPackageId === 'number' ? r.latestPackageId : null;
  const sourceLabel = SOURCE_LABELS.includes(r.sourceLabel as SourceLabel)
    ? (r.sourceLabel as SourceLabel)
    : deriveSourceLabel(tags, packageId, sha256);
  const given = serverSignals(r.trustSignals);
  const plugin: CatalogPlugin = {
    id: slug,
    slug,
    name: text(r.name),
    description: text(r.description),
    type: mapPluginType(r.type),
    serverType: text(r.type).toUpperCase(),
    category: text(r.category),
    tags,
    latestVersion: textOrNull(r.latestVersion) ?? '0.0.0',
    supportedPlatforms: ['macos', 'windows'],
    supportedHosts: [r.supportedHost === 'DAVINCI_RESOLVE' ? 'davinci-resolve' : 'host-unknown'],
    installTargets: [],
    contentBlocks: readContentBlocks(r.contentBlocks),
    status: 'not_installed',
    requiresAuth: r.requiresAuth === true,
    sourceLabel,
    publisherName: textOrNull(r.publisherName) ?? DEFAULT_PUBLISHER_NAME,
    trustSignals: given.length > 0 ? given : deriveTrustSignals(sourceLabel, sha256),
    latestPackageId: packageId,
    latestPackageSha256: sha256,
    latestPackageFileName: textOrNull(r.latestPackageFileName),
    latestPackageSizeBytes: typeof r.latestPackageSizeBytes === 'number' ? r.latestPackageSizeBytes : null,
    languages: texts(r.languages),
    languageFiles: Array.isArray(r.languageFiles) ? (r.languageFiles as CatalogLanguageFile[]) : [],
    source: 'system',
  };
  if (typeof r.iconLetter === 'string' && r.iconLetter) plugin.iconLetter = r.iconLetter;
  if (typeof r.coverUrl === 'string' && r.coverUrl) plugin.coverUrl = r.coverUrl;
  for (const key of ['nameLoc', 'descriptionLoc', 'cardDescriptionLoc', 'versionNotes'] as const) {
    if (isLocalized(r[key])) plugin[key] = r[key] as LocalizedText;
  }
  return plugin;
}

/** A localised text in one language: its own entry, else its first non-empty one. */
export function localizedText(value: LocalizedText | null | undefined, language: string): string {
  if (value == null) return '';
  if (typeof value === 'string') return value;
  const own = value[language];
  if (typeof own === 'string' && own !== '') return own;
  for (const entry of Object.values(value)) if (typeof entry === 'string' && entry !== '') return entry;
  return '';
}

const LANGUAGE_LABELS: Record<string, { zh: string; en: string }> = {
  CN: { zh: '简体', en: 'Simplified' },
  EN: { zh: 'ENG', en: 'English' },
  ZHT: { zh: '繁体', en: 'Traditional' },
};

export function languageLabel(code: string, uiLang: 'en' | 'zh'): string {
  return LANGUAGE_LABELS[code]?.[uiLang] ?? code;
}

/** The languages a plugin offers: those of its language files, else its non-blank `languages`. */
export function offeredLanguages(plugin: Pick<CatalogPlugin, 'languages' | 'languageFiles'>): string[] {
  const fromFiles = [...new Set(plugin.languageFiles.map((f) => f.language).filter(Boolean))];
  if (fromFiles.length > 0) return fromFiles;
  return plugin.languages.filter((l) => l.trim() !== '');
}

/** Compares versions by their numeric parts, so "10.0.0" is newer than "9.0.0". */
export function compareVersions(a: string, b: string): number {
  const parts = (v: string) => v.split(/[.\-+]/).map((p) => (/^\d+$/.test(p) ? Number(p) : p));
  const pa = parts(a);
  const pb = parts(b);
  for (let i = 0; i < Math.max(pa.length, pb.length); i++) {
    const x = pa[i] ?? 0;
    const y = pb[i] ?? 0;
    if (x === y) continue;
    if (typeof x === 'number' && typeof y === 'number') return x - y;
    return String(x).localeCompare(String(y));
  }
  return 0;
}

/** The name in a language: the localised name, else the plain one. */
export const pluginDisplayName = (plugin: Pick<CatalogPlugin, 'nameLoc' | 'name'>, language: string) =>
  localizedText(plugin.nameLoc, language) || plugin.name;
