// Hub content: the public content entries and marketing placements (ETag
// cached by the page), the video metadata lookup, and the admin editor's
// entry calls and view counts.
import { etagReply, fail, reply } from '../router.mjs';
import { defaultContentEntries, defaultMarketingPlacements } from './content-fixtures.mjs';

const SLUG = /^[a-z0-9][a-z0-9-]*$/;
const BVID = /BV[0-9A-Za-z]{10}/;

export default function registerContentRoutes(router, state) {
  const entries = (state.data.contentEntries ??= defaultContentEntries());
  const placements = (state.data.marketingPlacements ??= defaultMarketingPlacements());
  const views = (state.data.contentViews ??= {});
  let nextId = entries.length + 1;

  router.get('/api/v1/content-entries', (ctx) => etagReply(ctx, { items: entries.filter((e) => e.isPublished) }));

  router.get('/api/v1/marketing-placements', (ctx) => {
    const position = ctx.query.position ?? '';
    const items = placements.filter((p) => p.isActive && p.position === position).sort((a, b) => a.sortOrder - b.sortOrder);
    return etagReply(ctx, { items });
  });

  router.get('/api/v1/bilibili/view', (ctx) => {
    const bvid = BVID.exec(ctx.query.url ?? '')?.[0];
    if (!bvid) throw fail(400, 'INVALID_VIDEO_URL', 'invalid Bilibili video URL');
    return { bvid, title: `Video ${bvid}`, duration: 6, pic: '/hub-samples/fitness-gym-wide.jpg', owner: { name: 'Stand-in' } };
  });

  router.get('/api/v1/admin/content-entries', () => ({ items: entries }), { auth: 'admin' });

  router.post(
    '/api/v1/admin/content-entries',
    ({ body }) => {
      if (!SLUG.test(String(body?.slug ?? ''))) throw fail(400, 'VALIDATION_ERROR', 'slug is invalid');
      if (entries.some((e) => e.slug === body.slug)) throw fail(409, 'CONFLICT', 'An entry with this slug exists');
      const item = { ...body, id: `ce-${nextId++}`, createdAt: new Date().toISOString() };
      entries.push(item);
      return { item };
    },
    { auth: 'admin' },
  );

  router.patch(
    '/api/v1/admin/content-entries/:id',
    ({ params, body }) => {
      const item = entries.find((e) => e.id === params.id);
      if (!item) throw fail(404, 'NOT_FOUND', 'No such content entry');
      const { id: _id, slug: _slug, ...changes } = body ?? {};
      Object.assign(item, changes);
      return { item };
    },
    { auth: 'admin' },
  );

  router.delete(
    '/api/v1/admin/content-entries/:id',
    ({ params }) => {
      const i = entries.findIndex((e) => e.id === params.id);
      if (i < 0) throw fail(404, 'NOT_FOUND', 'No such content entry');
      entries.splice(i, 1);
      return reply(204);
    },
    { auth: 'admin' },
  );

  router.get('/api/v1/admin/content-views', () => ({ counts: views }), { auth: 'admin' });
}
