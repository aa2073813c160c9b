// The Hub: the tab's stories and the article and archive popouts.
export { HubSurface } from './components/HubSurface';
export { ArchivePopout, ArticlePopout } from './components/HubPopouts';
