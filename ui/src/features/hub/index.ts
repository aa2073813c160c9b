// The Hub: the tab's stories and the article and archive popouts.
export { HubSurface } from './components/HubEmptyState';
export { ArticlePopout } from './components/ArticlePopout';
export { ArchivePopout } from './components/ArchivePopout';
