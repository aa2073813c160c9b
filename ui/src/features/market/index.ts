// The Market: the catalogue tab.
export { MarketView } from './components/MarketView';
// The story rail over given stories: the admin preview shows it with an unpublished post.
export { RailAside as MarketStoryRail } from './components/StoryRail';
