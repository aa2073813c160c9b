// The catalogue: GET /api/v1/plugins with search, type, category and sort,
// over the demo catalogue (or the seed's `plugins`). Package sizes and
// digests come from the files the downloads route really serves.
// Tests change the list through state.data.catalog: `items` (server records)
// and `setVersion(slug, version)`.
import { makeZip } from './package-fixtures.mjs';
import { CORS_HEADERS, reply } from '../router.mjs';
import { DEMO_PLUGINS, SCRIPT_PACKAGE, drawDemoImage } from './catalog-fixtures.mjs';

/** Picture references ("demo-image:…") as addresses on this server. */
const withImages = (record, origin) =>
  JSON.parse(JSON.stringify(record), (_key, value) =>
    typeof value === 'string' && value.startsWith('demo-image:') ? `${origin}/api/v1/demo-images/${value.slice(11)}.svg` : value,
  );

function createCatalog(seed) {
  return { items: structuredClone(seed ?? DEMO_PLUGINS), ready: null };
}

async function withFiles(record, downloads) {
  const { pkg, files, ...out } = record;
  if (pkg) {
    const file = downloads.get('package', pkg);
    if (file) {
      out.latestPackageId = pkg;
      out.latestPackageSha256 = file.sha256;
      out.latestPackageFileName = file.fileName;
      out.latestPackageSizeBytes = file.body.length;
    }
  }
  if (files) {
    out.languageFiles = files
      .filter((f) => !f.retired)
      .map((f) => ({ ...f, file: downloads.get('language-file', f.id) }))
      .filter((f) => f.file)
      .map(({ file, ...f }) => ({ ...f, fileName: file.fileName, sha256: file.sha256 }));
  }
  return out;
}

export default function registerCatalogRoutes(router, state) {
  const catalog = (state.data.catalog ??= createCatalog(state.data.plugins));
  catalog.setVersion = (slug, version) => {
    const item = catalog.items.find((p) => p.slug === slug);
    if (item) item.latestVersion = version;
  };
  router.get('/api/v1/plugins', async (ctx) => {
    const downloads = state.data.downloads;
    if (downloads) {
      await downloads.ready();
      catalog.ready ??= makeZip(SCRIPT_PACKAGE.entries).then((zip) => downloads.add('package', SCRIPT_PACKAGE.id, SCRIPT_PACKAGE.fileName, zip));
      await catalog.ready;
    }
    const { search = '', type, category, sort } = ctx.query;
    const needle = search.toLowerCase();
    let items = catalog.items.filter(
      (p) =>
        p.isPublished !== false &&
        (!needle || [p.name, p.description, ...(p.tags ?? [])].some((v) => String(v ?? '').toLowerCase().includes(needle))) &&
        (!type || p.type === type) &&
        (!category || p.category === category),
    );
    if (sort === 'name') items = [...items].sort((a, b) => a.name.localeCompare(b.name));
    items = await Promise.all(items.map(async (p) => withImages(downloads ? await withFiles(p, downloads) : p, ctx.origin)));
    return { items, total: items.length, user: ctx.user ? { id: ctx.user.id } : null };
  }, { auth: 'optional' });
  router.get('/api/v1/demo-images/:a/:b/:label', ({ params }) =>
    reply(200, drawDemoImage(Number(params.a), Number(params.b), decodeURIComponent(params.label.replace(/\.svg$/, ''))), {
      ...CORS_HEADERS,
      'content-type': 'image/svg+xml',
      'cache-control': 'max-age=3600',
    }),
  );
}
