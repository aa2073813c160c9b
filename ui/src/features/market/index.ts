// The Market: the catalogue tab.
export { MarketSurface } from './components/MarketEmptyState';
