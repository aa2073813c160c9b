// Where the content panel goes: it receives the frame's editing state so an
// open editor survives a switch to another panel.
export { ContentPanel as ContentPanelSlot, type ContentPanelProps } from '../content/ContentPanel';
