// The Manager: the installed plugins tab.
export { ManagerSurface } from './components/ManagerEmptyState';
