// Filters, sort, search, view switch and refresh above the main area.
import { LayoutGrid, List, RefreshCw, Search } from 'lucide-react';
import { t } from '@/shared/i18n';
import type { SortKey, StatusFilter, TypeFilter } from '../lib/managerView';
import type { ViewMode } from '../stores/managerViewStore';

interface Option<T extends string> {
  value: T;
  label: string;
}

function Picker<T extends string>({ label, value, options, onChange }: { label: string; value: T; options: Option<T>[]; onChange: (v: T) => void }) {
  return (
    <select
      aria-label={label}
      value={value}
      onChange={(e) => onChange(e.target.value as T)}
      className="h-8 rounded-lg border border-white/10 bg-white/5 px-2 text-xs text-neutral-200 outline-none hover:bg-white/10 focus:border-white/30"
    >
      {options.map((o) => (
        <option key={o.value} value={o.value} className="bg-neutral-900">
          {o.label}
        </option>
      ))}
    </select>
  );
}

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
      <Picker
        label={t('installed.filterByType')}
        value={p.type}
        onChange={p.onType}
        options={[
          { value: 'all', label: t('manager.all') },
          { value: 'dctl', label: 'DCTL' },
          { value: 'lut', label: 'LUT' },
          { value: 'powergrade', label: 'PG' },
        ]}
      />
      <Picker
        label={t('installed.filterByStatus')}
        value={p.status}
        onChange={p.onStatus}
        options={[
          { value: 'all', label: t('manager.all') },
          { value: 'enabled', label: t('manager.statusEnabled') },
          { value: 'disabled', label: t('manager.disabled') },
          { value: 'error', label: t('manager.statusError') },
        ]}
      />
      <Picker
        label={t('installed.sortBy')}
        value={p.sort}
        onChange={p.onSort}
        options={[
          { value: 'name', label: t('manager.sortName') },
          { value: 'type', label: t('manager.sortType') },
          { value: 'size', label: t('manager.sortSize') },
          { value: 'date', label: t('manager.sortDateAdded') },
        ]}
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
