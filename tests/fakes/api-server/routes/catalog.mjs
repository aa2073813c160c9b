// The catalogue: GET /api/v1/plugins with search, type, category and sort,
// over the demo catalogue (or the seed's `plugins`). Package sizes and
// digests come from the files the downloads route really serves.
// Tests change the list through state.data.catalog: `items` (server records)
// and `setVersion(slug, version)`.
import { makeZip } from './package-fixtures.mjs';
import { DEMO_PLUGINS, SCRIPT_PACKAGE } from './catalog-fixtures.mjs';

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
    items = await Promise.all(items.map((p) => (downloads ? withFiles(p, downloads) : p)));
    return { items, total: items.length, user: ctx.user ? { id: ctx.user.id } : null };
  }, { auth: 'optional' });
}
