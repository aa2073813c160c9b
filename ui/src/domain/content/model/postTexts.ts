// Bounds on a post's own texts. Titles and summaries arrive from the server
// and from storage; one far longer than any card or article heading can show
// is cut and ends with "…", so no view lays out megabytes of a title.
import type { HubPost } from './hubPost';

export const POST_TEXT_LIMITS = {
  title: 300,
  body: 3000,
  kicker: 100,
  readTime: 100,
  curatedBy: 300,
  cardCredit: 300,
} as const;

const cut = (text: string, limit: number) => (text.length > limit ? text.slice(0, limit) + '…' : text);

/** The post with each of its texts within its bound. */
export function boundPostTexts<T extends Partial<HubPost>>(post: T): T {
  const out = { ...post };
  for (const [key, limit] of Object.entries(POST_TEXT_LIMITS) as [keyof typeof POST_TEXT_LIMITS, number][]) {
    const value = out[key];
    if (typeof value === 'string' && value.length > limit) out[key] = cut(value, limit) as T[typeof key];
  }
  return out;
}
