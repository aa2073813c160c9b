// The audit trail of administrator actions, and GET /api/v1/admin/audit-logs
// with the `action`, `targetType` and `limit` filters (newest first).

/** The trail kept in state.data.audit; every admin route records through it. */
export function auditTrail(state) {
  const trail = (state.data.audit ??= { items: [], nextId: 1 });
  trail.record ??= (ctx, action, targetType, targetId, before, after) => {
    trail.items.push({
      id: `al-${trail.nextId++}`,
      createdAt: new Date().toISOString(),
      actorId: ctx.user?.id ?? null,
      actorEmail: ctx.user?.email ?? null,
      action,
      targetType,
      targetId: targetId == null ? null : String(targetId),
      ip: ctx.req?.socket?.remoteAddress ?? null,
      ...(before !== undefined ? { before } : {}),
      ...(after !== undefined ? { after } : {}),
    });
  };
  return trail;
}

export default function registerAdminAuditRoutes(router, state) {
  const trail = auditTrail(state);
  router.get('/api/v1/admin/audit-logs', (ctx) => {
    const { action = '', targetType = '' } = ctx.query;
    const limit = Math.min(Math.max(Number.parseInt(ctx.query.limit ?? '100', 10) || 100, 1), 1000);
    const rows = trail.items
      .filter((e) => (!action || e.action.includes(action)) && (!targetType || e.targetType === targetType))
      .reverse();
    return { items: rows.slice(0, limit), total: rows.length };
  }, { auth: 'admin' });
}
