// User administration: list with search, detail with a timeline, role and
// disabling changes, deletion and the CSV export. Every change is audited.
import { fail, reply } from '../router.mjs';
import { auditTrail } from './admin-audit.mjs';

function row(user) {
  return {
    id: user.id,
    email: user.email,
    phone: user.phone,
    displayName: user.displayName,
    isAdmin: user.isAdmin,
    tier: user.tier,
    disabledAt: user.disabled ? (user.disabledAt ?? new Date().toISOString()) : null,
    downloadCount: user.downloadCount ?? 0,
    createdAt: user.createdAt,
  };
}

const csvCell = (value) => `"${String(value ?? '').replaceAll('"', '""')}"`;

function findUser(state, id) {
  const user = state.users.get(id);
  if (!user) throw fail(404, 'NOT_FOUND', 'User not found');
  return user;
}

export default function registerAdminUserRoutes(router, state) {
  const trail = auditTrail(state);
  const list = () => [...state.users.values()].sort((a, b) => String(a.createdAt).localeCompare(String(b.createdAt)));

  router.get('/api/v1/admin/users', (ctx) => {
    const needle = String(ctx.query.q ?? '').trim().toLowerCase();
    const items = list()
      .filter((u) => !needle || [u.email, u.phone, u.displayName, u.id].some((v) => String(v ?? '').toLowerCase().includes(needle)))
      .map(row);
    return { items, total: items.length };
  }, { auth: 'admin' });

  // Registered before ":id" so "export" is not read as a user id.
  router.get('/api/v1/admin/users/export', () => {
    const header = ['id', 'email', 'phone', 'displayName', 'isAdmin', 'disabled', 'tier', 'createdAt'];
    const lines = list().map((u) => [u.id, u.email, u.phone, u.displayName, u.isAdmin, u.disabled, u.tier, u.createdAt].map(csvCell).join(','));
    return reply(200, [header.map(csvCell).join(','), ...lines].join('\n'), { 'content-type': 'text/csv; charset=utf-8' });
  }, { auth: 'admin' });

  router.get('/api/v1/admin/users/:id', (ctx) => {
    const user = findUser(state, ctx.params.id);
    const timeline = trail.items
      .filter((e) => e.targetId === user.id || e.actorId === user.id)
      .map((e) => ({ id: e.id, type: 'audit', label: e.action, summary: e.targetType ? `${e.targetType}:${e.targetId ?? ''}` : '', createdAt: e.createdAt, ip: e.ip }))
      .reverse();
    return {
      item: {
        user: { ...row(user), lastActiveAt: user.lastActiveAt ?? null, lastIp: null, region: null, totpVerifiedAt: user.totpEnabled ? user.createdAt : null },
        stats: { downloadCount: user.downloadCount ?? 0 },
        timeline,
      },
    };
  }, { auth: 'admin' });

  router.patch('/api/v1/admin/users/:id', (ctx) => {
    const user = findUser(state, ctx.params.id);
    const { disabled, isAdmin } = ctx.body;
    if (disabled === undefined && isAdmin === undefined) throw fail(400, 'VALIDATION_ERROR', 'Send disabled or isAdmin');
    for (const [key, value] of [['disabled', disabled], ['isAdmin', isAdmin]]) {
      if (value !== undefined && typeof value !== 'boolean') throw fail(400, 'VALIDATION_ERROR', `${key} must be true or false`);
    }
    if (user.id === ctx.user.id && (disabled === true || isAdmin === false)) {
      throw fail(400, 'VALIDATION_ERROR', 'You cannot disable yourself or remove your own admin role');
    }
    const before = row(user);
    if (disabled !== undefined) {
      user.disabled = disabled;
      user.disabledAt = disabled ? new Date().toISOString() : null;
    }
    if (isAdmin !== undefined) user.isAdmin = isAdmin;
    const after = row(user);
    trail.record(ctx, 'admin.user.patch', 'user', user.id, { disabled: before.disabledAt !== null, isAdmin: before.isAdmin }, { disabled: after.disabledAt !== null, isAdmin: after.isAdmin });
    return { item: after };
  }, { auth: 'admin' });

  router.delete('/api/v1/admin/users/:id', (ctx) => {
    const user = findUser(state, ctx.params.id);
    if (user.id === ctx.user.id) throw fail(400, 'VALIDATION_ERROR', 'You cannot delete your own account here');
    state.users.delete(user.id);
    trail.record(ctx, 'admin.user.delete', 'user', user.id, { email: user.email }, undefined);
    return reply(204, null);
  }, { auth: 'admin' });
}
