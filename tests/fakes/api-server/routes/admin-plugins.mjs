// Plugin administration over the catalogue the public routes serve
// (state.data.catalog), so a published plugin shows in the Market at once:
// create and edit records, package and language-file uploads (multipart,
// checked for size and type) and cover-image uploads. Every change is audited.
import { randomBytes } from 'node:crypto';
import { fail, reply } from '../router.mjs';
import { auditTrail } from './admin-audit.mjs';

export const UPLOAD_LIMITS = { package: 50 * 1024 * 1024, languageFile: 2 * 1024 * 1024, image: 5 * 1024 * 1024 };
const IMAGE_TYPES = { 'image/jpeg': 'jpg', 'image/png': 'png', 'image/webp': 'webp', 'image/gif': 'gif' };
const PLUGIN_TYPES = ['DCTL', 'LUT', 'POWERGRADE', 'OFX', 'SCRIPT'];
const LANGUAGE_FILE_TYPES = { dctle: '.dctle', drx: '.drx' };
const SLUG = /^[a-z0-9][a-z0-9-]{0,63}$/;
const FORM_KEYS = ['name', 'description', 'type', 'category', 'tags', 'version', 'isPublished', 'languages', 'nameLoc', 'descriptionLoc', 'cardDescriptionLoc', 'versionNotes', 'contentBlocks', 'iconLetter', 'coverUrl'];

async function readForm(ctx) {
  const type = String(ctx.headers['content-type'] ?? '');
  if (!type.startsWith('multipart/form-data')) throw fail(400, 'VALIDATION_ERROR', 'Send multipart form data');
  try {
    return await new Request('http://stand-in/', { method: 'POST', headers: { 'content-type': type }, body: ctx.rawBody }).formData();
  } catch {
    throw fail(400, 'VALIDATION_ERROR', 'Malformed multipart body');
  }
}

async function formFile(form, field, limit) {
  const file = form.get(field);
  if (!file || typeof file === 'string') throw fail(400, 'VALIDATION_ERROR', `Missing file field "${field}"`);
  if (file.size === 0) throw fail(400, 'VALIDATION_ERROR', 'The file is empty');
  if (file.size > limit) throw fail(413, 'FILE_TOO_LARGE', `The file is larger than ${limit} bytes`);
  return { name: file.name, type: file.type, bytes: Buffer.from(await file.arrayBuffer()) };
}

function validateForm(body, creating) {
  const out = {};
  for (const key of FORM_KEYS) if (body[key] !== undefined) out[key] = body[key];
  if (creating || out.name !== undefined) {
    if (typeof out.name !== 'string' || !out.name.trim()) throw fail(400, 'VALIDATION_ERROR', 'Name is required');
  }
  if (out.type !== undefined && !PLUGIN_TYPES.includes(out.type)) throw fail(400, 'VALIDATION_ERROR', `Type must be one of ${PLUGIN_TYPES.join(', ')}`);
  if (out.tags !== undefined && !(Array.isArray(out.tags) && out.tags.every((t) => typeof t === 'string'))) throw fail(400, 'VALIDATION_ERROR', 'Tags must be a list of texts');
  if (out.languages !== undefined && !(Array.isArray(out.languages) && out.languages.every((t) => typeof t === 'string'))) throw fail(400, 'VALIDATION_ERROR', 'Languages must be a list of codes');
  if (out.isPublished !== undefined && typeof out.isPublished !== 'boolean') throw fail(400, 'VALIDATION_ERROR', 'isPublished must be true or false');
  if (out.version !== undefined) out.latestVersion = out.version;
  return out;
}

export default function registerAdminPluginRoutes(router, state) {
  const trail = auditTrail(state);
  const images = (state.data.adminImages ??= new Map());
  let nextFile = 1;
  const catalog = () => {
    if (!state.data.catalog) throw fail(500, 'INTERNAL_ERROR', 'The catalogue is not loaded');
    return state.data.catalog;
  };
  const idOf = (p) => p.id ?? p.slug;
  const adminRecord = (p) => {
    const { pkg, files, packages, ...rest } = p;
    return {
      ...rest,
      id: idOf(p),
      version: p.version ?? p.latestVersion ?? null,
      isPublished: p.isPublished !== false,
      languages: p.languages ?? [],
      languageFiles: (files ?? []).filter((f) => !f.retired),
    };
  };
  const find = (id) => {
    const record = catalog().items.find((p) => idOf(p) === id);
    if (!record) throw fail(404, 'NOT_FOUND', 'Plugin not found');
    return record;
  };
  const downloads = () => state.data.downloads;

  router.get('/api/v1/admin/plugins', () => ({ items: catalog().items.map(adminRecord) }), { auth: 'admin' });

  router.post('/api/v1/admin/plugins', (ctx) => {
    const fields = validateForm(ctx.body, true);
    const slug = String(ctx.body.slug ?? '').trim();
    if (!SLUG.test(slug)) throw fail(400, 'VALIDATION_ERROR', 'Slug: lower-case letters, digits and "-" only');
    if (catalog().items.some((p) => p.slug === slug || idOf(p) === slug)) throw fail(409, 'SLUG_TAKEN', `The slug "${slug}" is taken`);
    // A new plugin stays hidden until it has a package to deliver.
    const record = { type: 'DCTL', tags: [], languages: [], ...fields, id: slug, slug, isPublished: false, latestVersion: fields.version ?? '1.0.0', files: [] };
    catalog().items.push(record);
    trail.record(ctx, 'admin.plugin.create', 'plugin', record.id, undefined, { slug, name: record.name });
    return { item: adminRecord(record) };
  }, { auth: 'admin' });

  router.patch('/api/v1/admin/plugins/:id', (ctx) => {
    const record = find(ctx.params.id);
    const fields = validateForm(ctx.body, false);
    if (fields.isPublished === true && !record.pkg && !(record.files ?? []).some((f) => !f.retired)) {
      throw fail(400, 'NO_DELIVERABLE', 'Upload a package or a language file before publishing');
    }
    const before = { name: record.name, version: record.latestVersion, isPublished: record.isPublished !== false };
    Object.assign(record, fields);
    trail.record(ctx, 'admin.plugin.patch', 'plugin', idOf(record), before, { name: record.name, version: record.latestVersion, isPublished: record.isPublished !== false });
    return { item: adminRecord(record) };
  }, { auth: 'admin' });

  router.post('/api/v1/admin/plugins/:id/packages', async (ctx) => {
    const record = find(ctx.params.id);
    const form = await readForm(ctx);
    const version = String(form.get('version') ?? '').trim();
    if (!version) throw fail(400, 'VALIDATION_ERROR', 'Version is required');
    const file = await formFile(form, 'file', UPLOAD_LIMITS.package);
    if (!/\.(zip|kivopkg)$/i.test(file.name) || file.bytes.subarray(0, 2).toString('latin1') !== 'PK') {
      throw fail(415, 'UNSUPPORTED_FILE_TYPE', 'A package must be a ZIP archive (.zip or .kivopkg)');
    }
    const id = `pkg-${idOf(record)}-${randomBytes(4).toString('hex')}`;
    const entry = downloads().add('package', id, file.name, file.bytes);
    record.pkg = id;
    record.latestVersion = version;
    record.version = version;
    if (form.get('isPublished') === 'true') record.isPublished = true;
    const item = { id, fileName: file.name, sizeBytes: file.bytes.length, sha256: entry.sha256, version, platform: String(form.get('platform') || 'UNIVERSAL'), languages: record.languages ?? [] };
    trail.record(ctx, 'admin.package.upload', 'package', id, undefined, { plugin: idOf(record), version, fileName: file.name });
    return { item };
  }, { auth: 'admin' });

  router.post('/api/v1/admin/plugins/:id/language-files', async (ctx) => {
    const record = find(ctx.params.id);
    const form = await readForm(ctx);
    const language = String(form.get('language') ?? '').trim().toUpperCase();
    const fileType = String(form.get('fileType') ?? '');
    const version = String(form.get('version') ?? '').trim() || '1.0.0';
    if (!/^[A-Z0-9]{1,4}$/.test(language)) throw fail(400, 'VALIDATION_ERROR', 'Language must be a code of 1 to 4 letters or digits');
    if (!LANGUAGE_FILE_TYPES[fileType]) throw fail(400, 'VALIDATION_ERROR', 'fileType must be dctle or drx');
    const file = await formFile(form, 'file', UPLOAD_LIMITS.languageFile);
    if (!file.name.toLowerCase().endsWith(LANGUAGE_FILE_TYPES[fileType])) {
      throw fail(415, 'UNSUPPORTED_FILE_TYPE', `A ${fileType} file must end in ${LANGUAGE_FILE_TYPES[fileType]}`);
    }
    const id = `lf-${idOf(record)}-${nextFile++}`;
    downloads().add('language-file', id, file.name, file.bytes);
    const files = (record.files ??= []);
    const retired = [];
    for (const f of files) {
      if (!f.retired && f.language === language && f.fileType === fileType) {
        f.retired = true;
        retired.push(f.id);
      }
    }
    const item = { id, language, fileType, version, fileName: file.name, createdAt: new Date().toISOString() };
    files.push(item);
    trail.record(ctx, 'admin.package.upload', 'package', id, undefined, { plugin: idOf(record), language, fileType, version });
    return { item, retired };
  }, { auth: 'admin' });

  router.delete('/api/v1/admin/plugins/:id/language-files/:fileId', (ctx) => {
    const record = find(ctx.params.id);
    const file = (record.files ?? []).find((f) => f.id === ctx.params.fileId && !f.retired);
    if (!file) throw fail(404, 'NOT_FOUND', 'Language file not found');
    file.retired = true;
    trail.record(ctx, 'admin.plugin.patch', 'plugin', idOf(record), { languageFile: file.id }, { languageFile: null });
    return reply(204, null);
  }, { auth: 'admin' });

  router.post('/api/v1/admin/uploads/images', async (ctx) => {
    const form = await readForm(ctx);
    const file = await formFile(form, 'image', UPLOAD_LIMITS.image);
    const ext = IMAGE_TYPES[file.type];
    if (!ext) throw fail(415, 'UNSUPPORTED_FILE_TYPE', 'Images must be JPEG, PNG, WebP or GIF');
    const name = `${randomBytes(8).toString('hex')}.${ext}`;
    images.set(name, { type: file.type, bytes: file.bytes });
    return { url: `${ctx.origin}/api/v1/uploads/images/${name}` };
  }, { auth: 'admin' });

  router.delete('/api/v1/admin/uploads/images/:name', (ctx) => {
    if (!images.delete(ctx.params.name)) throw fail(404, 'NOT_FOUND', 'Image not found');
    return reply(204, null);
  }, { auth: 'admin' });

  router.get('/api/v1/uploads/images/:name', (ctx) => {
    const image = images.get(ctx.params.name);
    if (!image) throw fail(404, 'NOT_FOUND', 'Image not found');
    return reply(200, image.bytes, { 'content-type': image.type });
  });
}
