// A plugin's detail view, shown in its popout.
export { PluginDetailPopout } from './components/PluginDetailPopout';
