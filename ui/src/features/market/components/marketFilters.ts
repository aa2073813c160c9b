// The Market's own pickers, kept apart from the store's filters.
import { compareVersions, type CatalogPlugin } from '@/domain/catalog';
import type { InstallationRecord } from '@/domain/installs';
import { t } from '@/shared/i18n';

// Option ids; the pickers show them through OPTION_TEXT. The first option
// of each picker means "any". Type ids that name a product stay as they are.
export const TYPE_OPTIONS = ['all', 'DCTL', 'LUT', 'OFX', 'PowerGrade', 'SFX', 'Apps', '3rd Party'] as const;
export const STATUS_OPTIONS = ['all', 'notInstalled', 'installed'] as const;
export const SORT_OPTIONS = ['featured', 'newest', 'mostDownloaded'] as const;

const OPTION_KEYS: Record<string, string> = {
  all: 'market.optionAll',
  Apps: 'market.typeApps',
  '3rd Party': 'market.typeThirdParty',
  notInstalled: 'market.statusNotInstalled',
  installed: 'market.statusInstalled',
  featured: 'market.sortFeatured',
  newest: 'market.sortNewest',
  mostDownloaded: 'market.sortMostDownloaded',
};

/** The text a picker shows for an option id, in the current language. */
export const optionText = (option: string) => (OPTION_KEYS[option] ? t(OPTION_KEYS[option]) : option);

export interface MarketFilters {
  type: string;
  status: string;
  sort: string;
  search: string;
}

export const initialMarketFilters: MarketFilters = { type: 'all', status: 'all', sort: 'featured', search: '' };

/** Whether any picker or the search narrows the list. */
export const isFiltered = (f: MarketFilters) => f.type !== 'all' || f.status !== 'all' || f.search.trim() !== '';

// Each record's searchable text in lower case, made once per record (a new
// catalogue brings new records), so a keystroke only scans.
const searchTexts = new WeakMap<CatalogPlugin, string>();
function searchText(p: CatalogPlugin): string {
  let text = searchTexts.get(p);
  if (text === undefined) {
    // A separator no typed text holds, so a match never spans two fields.
    text = [p.name, p.description, ...p.tags].join('\u0000').toLowerCase();
    searchTexts.set(p, text);
  }
  return text;
}

// The server's types behind the "APP" records: PowerGrade stills and scripts.
const SERVER_TYPE: Record<string, string> = { PowerGrade: 'POWERGRADE', SFX: 'SFX' };

function typeMatches(p: CatalogPlugin, option: string): boolean {
  if (option === 'all') return true;
  if (option === 'Apps') return p.type === 'APP';
  if (SERVER_TYPE[option]) return p.serverType === SERVER_TYPE[option];
  return p.type === option;
}

export function filterMarket(plugins: CatalogPlugin[], installations: InstallationRecord[], f: MarketFilters): CatalogPlugin[] {
  const installed = new Set(installations.filter((r) => r.status === 'installed').map((r) => r.pluginId));
  const needle = f.search.trim().toLowerCase();
  const list = plugins.filter(
    (p) =>
      typeMatches(p, f.type) &&
      (f.status === 'all' || (f.status === 'installed') === installed.has(p.id)) &&
      (!needle || searchText(p).includes(needle)),
  );
  // "Newest" compares versions by their numbers; the other orders keep the server's.
  return f.sort === 'newest' ? list.sort((a, b) => compareVersions(b.latestVersion, a.latestVersion)) : list;
}
