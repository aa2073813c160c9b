export { emitPageEvent, listenPageEvent, PAGE_EVENTS, readPageEvent } from './pageEvents';
export type { PageEvent, PageEventPayloads } from './pageEvents';
