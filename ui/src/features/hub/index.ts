// The Hub: the tab's stories and the article and archive popouts.
export { HubSurface } from './components/HubSurface';
export { ArchivePopout, ArticlePopout } from './components/HubPopouts';
// The page and the player, for the admin editor's preview (handed over by the app).
export { HubPage } from './components/HubPage';
export { HubVideo } from './video/HubVideo';
