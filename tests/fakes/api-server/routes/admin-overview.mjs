// Usage figures computed from what the stand-in holds (accounts, package
// downloads, usage events), the installation funnel, and the Notion key
// setting, which is only ever answered masked.
import { fail } from '../router.mjs';
import { auditTrail } from './admin-audit.mjs';

const DAY = 24 * 3600 * 1000;
const RANGES = { today: 'today', yesterday: 'yesterday', '3d': 3, '7d': 7, '30d': 30, all: 'all' };

function window(range, now = Date.now()) {
  const key = range ?? '30d';
  if (!(key in RANGES)) throw fail(400, 'VALIDATION_ERROR', `Unknown range "${key}"`);
  const midnight = Math.floor(now / DAY) * DAY;
  if (key === 'all') return { from: 0, to: Infinity, key };
  if (key === 'today') return { from: midnight, to: Infinity, key };
  if (key === 'yesterday') return { from: midnight - DAY, to: midnight, key };
  return { from: midnight - (RANGES[key] - 1) * DAY, to: Infinity, key };
}

const inWindow = (w, at) => {
  const t = Date.parse(at ?? '');
  return Number.isFinite(t) && t >= w.from && t < w.to;
};

function trend(times) {
  const counts = new Map();
  for (const at of times) counts.set(at.slice(0, 10), (counts.get(at.slice(0, 10)) ?? 0) + 1);
  return [...counts].sort(([a], [b]) => a.localeCompare(b)).map(([date, count]) => ({ date, count }));
}

export function maskKey(key) {
  const text = String(key);
  if (text.length <= 10) return `${text.slice(0, 2)}${'•'.repeat(Math.max(text.length - 2, 0))}`;
  return `${text.slice(0, 7)}${'•'.repeat(8)}${text.slice(-4)}`;
}

export default function registerAdminOverviewRoutes(router, state) {
  const trail = auditTrail(state);
  const notion = (state.data.notionKey ??= { value: null, updatedAt: null });
  const packageDownloads = () => (state.data.downloads?.requests ?? []).filter((r) => r.kind === 'package' && r.method === 'GET' && !r.range && r.at);
  const events = (name) => state.events.filter((e) => e.at && (!name || e.body?.event === name));

  router.get('/api/v1/admin/overview', (ctx) => {
    const w = window(ctx.query.range);
    const users = [...state.users.values()];
    const joined = users.map((u) => u.createdAt).filter((at) => inWindow(w, at));
    const downloads = packageDownloads().filter((r) => inWindow(w, r.at));
    // Downloads are of packages; the report counts them per plugin.
    const pluginOf = new Map((state.data.catalog?.items ?? []).filter((p) => p.pkg).map((p) => [p.pkg, p.id ?? p.slug]));
    const top = new Map();
    for (const r of downloads) {
      const id = pluginOf.get(r.id) ?? r.id;
      top.set(id, (top.get(id) ?? 0) + 1);
    }
    const views = new Map();
    for (const e of events('content_view').filter((e) => inWindow(w, e.at))) {
      const id = String(e.body.postId ?? e.body.contentId ?? '');
      if (!id) continue;
      const seen = views.get(id) ?? { postId: id, title: e.body.title ?? null, type: e.body.type ?? null, thumbnailUrl: null, count: 0 };
      seen.count += 1;
      views.set(id, seen);
    }
    const inRange = events().filter((e) => inWindow(w, e.at));
    return {
      users: { total: users.length, active: new Set(inRange.map((e) => e.userId).filter(Boolean)).size, trend: trend(joined) },
      downloads: {
        total: downloads.length,
        trend: trend(downloads.map((r) => r.at)),
        topPlugins: [...top].sort((a, b) => b[1] - a[1]).map(([pluginId, count]) => ({ pluginId, count })),
      },
      contentViews: { total: [...views.values()].reduce((n, v) => n + v.count, 0), items: [...views.values()] },
      events: { total: inRange.length },
    };
  }, { auth: 'admin' });

  router.get('/api/v1/admin/funnel', (ctx) => {
    const w = window(ctx.query.range);
    if (!['7d', '30d', 'all'].includes(w.key)) throw fail(400, 'VALIDATION_ERROR', 'The funnel takes 7d, 30d or all');
    const registered = [...state.users.values()].filter((u) => inWindow(w, u.createdAt));
    const downloaded = new Set(packageDownloads().filter((r) => inWindow(w, r.at)).map((r) => r.authorization).filter(Boolean)).size;
    const installs = events('install').filter((e) => inWindow(w, e.at));
    const installers = new Set(installs.map((e) => e.userId).filter(Boolean));
    const active = new Set(events('app_launch').filter((e) => inWindow(w, e.at) && installers.has(e.userId)).map((e) => e.userId)).size;
    const installed = installers.size;
    // Retention needs 7 and 30 days of history the stand-in never has: those who came back count.
    const rate = (n) => (installed ? Math.round((n / installed) * 1000) / 10 : 0);
    return {
      range: w.key,
      funnel: [
        { step: 'registered', count: registered.length },
        { step: 'downloaded', count: downloaded },
        { step: 'installed', count: installed },
        { step: 'active', count: active },
      ],
      retention: { installed, retained7: active, retained30: active, rate7: rate(active), rate30: rate(active) },
    };
  }, { auth: 'admin' });

  router.get('/api/v1/admin/settings/notion-api-key', () => {
    if (notion.value) return { configured: true, masked: maskKey(notion.value), source: 'db', updatedAt: notion.updatedAt };
    const env = process.env.NOTION_API_KEY;
    if (env) return { configured: true, masked: maskKey(env), source: 'env', updatedAt: null };
    return { configured: false, masked: '', source: 'none', updatedAt: null };
  }, { auth: 'admin' });

  router.put('/api/v1/admin/settings/notion-api-key', (ctx) => {
    const value = typeof ctx.body.value === 'string' ? ctx.body.value.trim() : '';
    if (!/^(secret_|ntn_)[A-Za-z0-9]{20,}$/.test(value)) {
      throw fail(400, 'VALIDATION_ERROR', 'A Notion integration secret starts with "secret_" or "ntn_"');
    }
    notion.value = value;
    notion.updatedAt = new Date().toISOString();
    trail.record(ctx, 'admin.settings.patch', 'settings', 'notion-api-key', undefined, { masked: maskKey(value) });
    return { masked: maskKey(value) };
  }, { auth: 'admin' });
}
