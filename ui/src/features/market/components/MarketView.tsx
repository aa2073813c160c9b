import { useEffect, useMemo, useState } from 'react';
import { AlertTriangle, RefreshCw, Search, Store } from 'lucide-react';
import { refreshWithToasts, useCatalogStore, type CatalogPlugin } from '@/domain/catalog';
import { useInstallStore } from '@/domain/installs';
import { getLang, t, useLang } from '@/shared/i18n';
import { Button, EmptyState, Spinner, OptionPicker, ScrollArea } from '@/shared/ui';
import { filterMarket, initialMarketFilters, isFiltered, optionText, SORT_OPTIONS, STATUS_OPTIONS, TYPE_OPTIONS, type MarketFilters } from './marketFilters';
import { PluginCard } from './PluginCard';
import { StoryRail } from './StoryRail';
import { useRevealed } from './useRevealed';

const PICKERS = [
  { key: 'type', options: TYPE_OPTIONS, labelKey: 'market.typeLabel' },
  { key: 'status', options: STATUS_OPTIONS, labelKey: 'market.statusLabel' },
  { key: 'sort', options: SORT_OPTIONS, labelKey: 'market.sortLabel' },
] as const;

const refresh = () => {
  const store = useCatalogStore.getState();
  return refreshWithToasts(store.fetchCatalog, () => useCatalogStore.getState().catalogError);
};

/** Why the kept catalogue is shown: offline only when the server could not be reached, else the server's failure. */
function FallbackLine({ cachedAt, offline, error }: { cachedAt: number | null; offline: boolean; error: string }) {
  const [copy, empty] = offline ? ['market.offlineCopy', 'market.offlineEmpty'] : ['market.serverFailedCopy', 'market.serverFailedEmpty'];
  const text = (cachedAt ? t(copy) : t(empty))
    .replace('{time}', cachedAt ? new Date(cachedAt).toLocaleString(getLang() === 'zh' ? 'zh-CN' : 'en-GB') : '')
    .replace('{error}', error);
  return (
    <p role="status" className="flex items-center gap-2 px-6 pb-2 text-xs text-amber-200/90">
      <AlertTriangle className="h-3.5 w-3.5" />
      {text}
    </p>
  );
}

/** The Market tab: toolbar, catalogue grid and its states. `active`: the Market is the tab shown. */
export function MarketView({ onViewPlugin, active = true }: { onViewPlugin: (plugin: CatalogPlugin) => void; active?: boolean }) {
  useLang();
  const plugins = useCatalogStore((s) => s.plugins);
  const source = useCatalogStore((s) => s.catalogSource);
  const error = useCatalogStore((s) => s.catalogError);
  const cachedAt = useCatalogStore((s) => s.catalogCachedAt);
  const offline = useCatalogStore((s) => s.catalogOffline);
  const installations = useInstallStore((s) => s.manifest.installations);
  const [filters, setFilters] = useState<MarketFilters>(initialMarketFilters);
  const set = (key: keyof MarketFilters) => (value: string) => setFilters((f) => ({ ...f, [key]: value }));

  useEffect(() => {
    void useCatalogStore.getState().fetchCatalog();
  }, []);

  const shown = useMemo(() => filterMarket(plugins, installations, filters), [plugins, installations, filters]);
  const { count, sentinel } = useRevealed(shown.length, JSON.stringify(filters));

  let body;
  let withRail = false;
  if (source === 'loading' && plugins.length === 0) {
    body = (
      <div className="flex h-64 items-center justify-center gap-3 text-sm text-neutral-400">
        <Spinner size="md" label={t('market.loadingCatalog')} />
        {t('market.loadingCatalog')}
      </div>
    );
  } else if (error && plugins.length === 0) {
    body = (
      <EmptyState icon={<AlertTriangle className="h-6 w-6" />} title={t('market.loadFailed')} hint={error || t('market.unexpectedError')}>
        <Button variant="primary" onClick={() => void refresh()}>
          {t('market.reloadCatalog')}
        </Button>
      </EmptyState>
    );
  } else if (plugins.length === 0) {
    body = <EmptyState icon={<Store className="h-6 w-6" />} title={t('market.emptyTitle')} hint={t('market.emptyHint')} />;
  } else if (shown.length === 0) {
    withRail = true;
    body = (
      <EmptyState icon={<Search className="h-6 w-6" />} title={t('market.noMatchTitle')} hint={t('market.noMatchHint')}>
        {isFiltered(filters) && (
          <Button variant="secondary" onClick={() => setFilters((f) => ({ ...initialMarketFilters, sort: f.sort }))}>
            {t('market.clearFilters')}
          </Button>
        )}
      </EmptyState>
    );
  } else {
    withRail = true;
    body = (
      <div data-testid="market-grid" data-search={filters.search} className="grid grid-cols-[repeat(auto-fill,minmax(260px,1fr))] gap-4 px-6 pt-1 pb-16">
        {shown.slice(0, count).map((plugin) => (
          <PluginCard key={plugin.id} plugin={plugin} onView={onViewPlugin} />
        ))}
        {count < shown.length && <div ref={sentinel} className="col-span-full h-px" />}
      </div>
    );
  }

  // The grid and the rail scroll apart, under a toolbar that stays put.
  return (
    <div className="flex h-full flex-col" data-testid="market" aria-busy={source === 'loading'}>
      <div className="z-20 flex shrink-0 flex-wrap items-center gap-2 px-6 py-4">
        {PICKERS.map(({ key, options, labelKey }) => (
          <OptionPicker
            key={key}
            value={filters[key]}
            options={options}
            label={t(labelKey)}
            // The first option means "any": the picker then shows its own label.
            display={optionText}
            buttonText={filters[key] === options[0] ? t(labelKey) : optionText(filters[key])}
            onChange={set(key)}
          />
        ))}
        <label className="relative ml-auto flex min-w-48 flex-1 items-center sm:max-w-xs">
          <Search className="pointer-events-none absolute left-3 h-4 w-4 text-neutral-500" />
          <input
            type="search"
            value={filters.search}
            onChange={(e) => set('search')(e.target.value)}
            placeholder={t('market.searchPlaceholder')}
            aria-label={t('market.searchLabel')}
            className="h-9 w-full rounded-lg border border-white/10 bg-white/5 pr-3 pl-9 text-sm text-neutral-100 placeholder:text-neutral-500 focus:border-amber-200/50 focus:outline-none"
          />
        </label>
        <Button
          variant="secondary"
          className="h-9 w-9 !px-0"
          title={t('market.refreshCatalog')}
          aria-label={t('market.refreshCatalog')}
          onClick={() => void refresh()}
          disabled={source === 'loading'}
        >
          <RefreshCw className={`h-4 w-4 ${source === 'loading' ? 'animate-spin' : ''}`} />
        </Button>
      </div>
      {source === 'fallback' && plugins.length > 0 && <FallbackLine cachedAt={cachedAt} offline={offline} error={error ?? ''} />}
      <div className="flex min-h-0 flex-1">
        <div className="min-w-0 flex-1">
          <ScrollArea>{body}</ScrollArea>
        </div>
        {withRail && <StoryRail paused={!active} />}
      </div>
    </div>
  );
}
