// The KORVA+ tab: node groups, presets and hotkeys for the grading
// application's colour page.
export { NodePanel as KorvaPanel } from './components/NodePanel';
export type { NodePanelProps as KorvaPanelProps } from './components/NodePanel';
