// The Market's own pickers, kept apart from the store's filters.
import { compareVersions, type CatalogPlugin } from '@/domain/catalog';
import type { InstallationRecord } from '@/domain/installs';

export const TYPE_OPTIONS = ['全部', 'DCTL', 'LUT', 'OFX', 'PowerGrade', 'SFX', 'Apps', '3rd Party'] as const;
export const STATUS_OPTIONS = ['全部', '未安装', '已经安装'] as const;
export const SORT_OPTIONS = ['推荐排序', '新的', '最多下载'] as const;

export interface MarketFilters {
  type: string;
  status: string;
  sort: string;
  search: string;
}

export const initialMarketFilters: MarketFilters = { type: '全部', status: '全部', sort: '推荐排序', search: '' };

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

export function filterMarket(plugins: CatalogPlugin[], installations: InstallationRecord[], f: MarketFilters): CatalogPlugin[] {
  const installed = new Set(installations.filter((r) => r.status === 'installed').map((r) => r.pluginId));
  const wantType = f.type === 'Apps' ? 'APP' : f.type;
  const needle = f.search.trim().toLowerCase();
  const list = plugins.filter(
    (p) =>
      (f.type === '全部' || p.type === wantType) &&
      (f.status === '全部' || (f.status === '已经安装') === installed.has(p.id)) &&
      (!needle || searchText(p).includes(needle)),
  );
  // "Newest" compares versions by their numbers; the other orders keep the server's.
  return f.sort === '新的' ? list.sort((a, b) => compareVersions(b.latestVersion, a.latestVersion)) : list;
}
