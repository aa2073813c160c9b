// Filters, sort, search, view switch and refresh above the main area.
import { LayoutGrid, List, RefreshCw, Search } from 'lucide-react';
import { t } from '@/shared/i18n';
import { OptionPicker } from '@/shared/ui';
import type { SortKey, StatusFilter, TypeFilter } from '../lib/managerView';
import type { ViewMode } from '../stores/managerViewStore';

const TYPE_OPTIONS = ['ALL', 'DCTL', 'LUT', 'PG'];
const TYPE_VALUE: Record<string, TypeFilter> = { ALL: 'all', DCTL: 'dctl', LUT: 'lut', PG: 'powergrade' };
const STATUS_OPTIONS = ['ALL', 'Enabled', 'Disabled', 'Error'];
const STATUS_TEXT: Record<string, string> = { ALL: 'manager.all', Enabled: 'manager.statusEnabled', Disabled: 'manager.disabled', Error: 'manager.statusError' };
const SORT_OPTIONS = ['Name', 'Type', 'Size', 'Date Added'];
const SORT_TEXT: Record<string, string> = { Name: 'manager.sortName', Type: 'manager.sortType', Size: 'manager.sortSize', 'Date Added': 'manager.sortDateAdded' };
const SORT_VALUE: Record<string, SortKey> = { Name: 'name', Type: 'type', Size: 'size', 'Date Added': 'date' };
const optionOf = <T extends string>(table: Record<string, T>, value: T) => Object.keys(table).find((k) => table[k] === value) ?? 'ALL';
const STATUS_VALUE: Record<string, StatusFilter> = { ALL: 'all', Enabled: 'enabled', Disabled: 'disabled', Error: 'error' };

export interface ActionStripProps {
  type: TypeFilter;
  status: StatusFilter;
  sort: SortKey;
  search: string;
  viewMode: ViewMode;
  refreshing: boolean;
  onType: (v: TypeFilter) => void;
  onStatus: (v: StatusFilter) => void;
  onSort: (v: SortKey) => void;
  onSearch: (v: string) => void;
  onViewMode: (v: ViewMode) => void;
  onRefresh: () => void;
}

export function ActionStrip(p: ActionStripProps) {
  const iconBtn = 'grid h-8 w-8 place-items-center rounded-lg border border-white/10 bg-white/5 text-neutral-300 hover:bg-white/10 hover:text-white disabled:opacity-50';
  const toList = p.viewMode === 'grid';
  return (
    <div data-action-strip className="flex flex-wrap items-center gap-2">
      <OptionPicker
        label={t('installed.filterByType')}
        value={optionOf(TYPE_VALUE, p.type)}
        options={TYPE_OPTIONS}
        display={(o) => (o === 'ALL' ? t('manager.all') : o)}
        onChange={(o) => p.onType(TYPE_VALUE[o])}
      />
      <OptionPicker
        label={t('installed.filterByStatus')}
        value={optionOf(STATUS_VALUE, p.status)}
        options={STATUS_OPTIONS}
        display={(o) => t(STATUS_TEXT[o])}
        onChange={(o) => p.onStatus(STATUS_VALUE[o])}
      />
      <OptionPicker
        label={t('installed.sortBy')}
        value={optionOf(SORT_VALUE, p.sort)}
        options={SORT_OPTIONS}
        display={(o) => t(SORT_TEXT[o])}
        onChange={(o) => p.onSort(SORT_VALUE[o])}
      />
      <label className="relative flex min-w-40 flex-1 items-center">
        <Search className="pointer-events-none absolute left-2.5 h-3.5 w-3.5 text-neutral-500" />
        <input
          type="search"
          value={p.search}
          placeholder={t('manager.searchPlaceholder')}
          onChange={(e) => p.onSearch(e.target.value)}
          className="h-8 w-full rounded-lg border border-white/10 bg-black/20 pr-7 pl-8 text-xs text-neutral-100 outline-none placeholder:text-neutral-500 focus:border-white/30 [&::-webkit-search-cancel-button]:hidden"
        />
        {p.search && (
          <button type="button" aria-label={t('mgr.clearSearch')} onClick={() => p.onSearch('')} className="absolute right-1.5 px-1 text-neutral-400 hover:text-white">
            ×
          </button>
        )}
      </label>
      <button
        type="button"
        title={toList ? t('mgr.toList') : t('mgr.toGrid')}
        aria-label={toList ? t('mgr.toList') : t('mgr.toGrid')}
        onClick={() => p.onViewMode(toList ? 'list' : 'grid')}
        className={iconBtn}
      >
        {toList ? <List className="h-4 w-4" /> : <LayoutGrid className="h-4 w-4" />}
      </button>
      <button type="button" title={t('mgr.refreshTitle')} aria-label={t('mgr.refresh')} disabled={p.refreshing} onClick={p.onRefresh} className={iconBtn}>
        <RefreshCw className={`h-4 w-4 ${p.refreshing ? 'animate-spin' : ''}`} />
      </button>
    </div>
  );
}
