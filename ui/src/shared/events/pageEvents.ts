// The events the page's windows send each other, with their payloads. A
// payload comes from another window's copy of the page (possibly an older
// or newer one), so every listener gets it only after its reader accepts it.
import { emitEvent, listenEvent } from '../bridge/shell';
import type { Lang } from '../i18n/langCode';
import { isStoryRef, type StoryRef } from '../popouts/popoutKinds';

export interface PageEventPayloads {
  /** The article popout switches to this story (its notes stay behind). */
  'article:open': { storyId: string; story: StoryRef | null };
  /** The plugin detail popout switches to this plugin. */
  'plugin-detail:open': { pluginId: string };
  /** A window chose this language; every other window applies it. */
  'sync:lang-changed': Lang;
  /** A shared store changed in some window: each window reloads it. */
  'sync:auth-changed': null;
  'sync:install-changed': null;
  'sync:content-changed': null;
}

export type PageEvent = keyof PageEventPayloads;

const isRecord = (value: unknown): value is Record<string, unknown> =>
  !!value && typeof value === 'object' && !Array.isArray(value);
const nothing = () => null;

type Readers = { [E in PageEvent]: (payload: unknown) => PageEventPayloads[E] | undefined };

// Each reader gives the payload in its table shape, or undefined to drop it.
const readers: Readers = {
  'article:open': (p) =>
    isRecord(p) && typeof p.storyId === 'string' ? { storyId: p.storyId, story: isStoryRef(p.story) ? p.story : null } : undefined,
  'plugin-detail:open': (p) => (isRecord(p) && typeof p.pluginId === 'string' ? { pluginId: p.pluginId } : undefined),
  'sync:lang-changed': (p) => (p === 'en' || p === 'zh' ? p : undefined),
  'sync:auth-changed': nothing,
  'sync:install-changed': nothing,
  'sync:content-changed': nothing,
};

export const PAGE_EVENTS = Object.keys(readers) as PageEvent[];

/** The payload as the table types it, or undefined when it does not fit. */
export function readPageEvent<E extends PageEvent>(event: E, payload: unknown): PageEventPayloads[E] | undefined {
  return readers[event](payload) as PageEventPayloads[E] | undefined;
}

/** Sends the event to every window, this one included. */
export function emitPageEvent<E extends PageEvent>(event: E, payload: PageEventPayloads[E]): Promise<unknown> {
  return emitEvent(event, payload);
}

/** Calls back with each payload of the event that fits its table shape. */
export function listenPageEvent<E extends PageEvent>(event: E, callback: (payload: PageEventPayloads[E]) => void): () => void {
  return listenEvent(event, (raw) => {
    const payload = readPageEvent(event, raw);
    if (payload !== undefined) callback(payload);
  });
}
