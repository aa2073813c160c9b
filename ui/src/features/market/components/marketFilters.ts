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

export function filterMarket(plugins: CatalogPlugin[], installations: InstallationRecord[], f: MarketFilters): CatalogPlugin[] {
  const installed = new Set(installations.filter((r) => r.status === 'installed').map((r) => r.pluginId));
  const wantType = f.type === 'Apps' ? 'APP' : f.type;
  const needle = f.search.trim().toLowerCase();
  const list = plugins.filter(
    (p) =>
      (f.type === '全部' || p.type === wantType) &&
      (f.status === '全部' || (f.status === '已经安装') === installed.has(p.id)) &&
      (!needle ||
        p.name.toLowerCase().includes(needle) ||
        p.description.toLowerCase().includes(needle) ||
        p.tags.some((tag) => tag.toLowerCase().includes(needle))),
  );
  // "Newest" compares versions by their numbers; the other orders keep the server's.
  return f.sort === '新的' ? list.sort((a, b) => compareVersions(b.latestVersion, a.latestVersion)) : list;
}
