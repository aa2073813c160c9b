export { DRAG_REGION, NO_DRAG_REGION, useWindowDragRegions } from './windowDrag';
