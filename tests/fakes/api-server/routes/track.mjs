// Usage events: POST /api/v1/track, kept in state.events for tests to read.
export default function registerTrackRoutes(router, state) {
  router.post(
    '/api/v1/track',
    (ctx) => {
      state.events.push({ at: new Date().toISOString(), body: ctx.body, userId: ctx.user?.id ?? null, bearer: Boolean(ctx.token) });
      return undefined; // 204
    },
    { auth: 'optional' },
  );
}
