// The catalogue: records from the API server, their trust labels and texts,
// and the store shared by the Market, the detail view and the Manager.
export * from './catalogModel';
export { CONTENT_BLOCK_LIMITS } from './contentBlocks';
export { effectiveLanguage, PLUGIN_LANGUAGE_PREFIX, readChosenLanguage, storeChosenLanguage } from './pluginLanguage';
export { CATALOG_CACHE_KEY, filterCatalog, useCatalogStore } from './catalogStore';
export type { CatalogFilters, CatalogSort, CatalogState } from './catalogStore';
export { installLanguageFor, installWithToasts, refreshWithToasts, removeWithToasts } from './catalogActions';
export { catalogSyncChannels } from './catalogSync';
export { usePluginLanguage } from './usePluginLanguage';
