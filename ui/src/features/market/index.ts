// The Market: the catalogue tab.
export { MarketView } from './components/MarketView';
