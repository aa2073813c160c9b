// The Manager: the installed plugins tab.
export { ManagerTab as ManagerSurface } from './components/ManagerTab';
export { useTagStore } from './tags/tagStore';
