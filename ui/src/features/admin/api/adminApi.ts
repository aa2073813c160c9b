// Every administration call of the console.
import { apiFetch, apiPaths, apiTimeouts, getApiBaseUrl, type ApiFetchOptions } from '@/shared/api';
import { directRequest, fetchCsvText, type DirectOptions } from './directRequest';
import { refreshUserWhenRefused } from './refused';
import type {
  AdminPlugin,
  AuditEntry,
  FunnelReport,
  LanguageFileRecord,
  NotionKeyState,
  OverviewReport,
  PackageRecord,
  PluginForm,
  UserDetail,
  UserRow,
} from './adminTypes';

const admin = apiPaths.admin;
const adminFetch = <T>(path: string, options: ApiFetchOptions) => apiFetch<T>(path, options).catch(refreshUserWhenRefused);
const adminDirect = <T>(path: string, options: DirectOptions) => directRequest<T>(path, options).catch(refreshUserWhenRefused);
const json = (method: string, body?: unknown) => ({
  method,
  timeoutMs: apiTimeouts.admin,
  ...(body !== undefined ? { body: JSON.stringify(body) } : {}),
});

/** Only our own upload addresses (on the API's host) are ever sent for deletion. */
const OWN_IMAGE = /\/api\/v1\/uploads\/images\/([A-Za-z0-9_-]+\.(?:jpg|jpeg|png|webp|gif))$/;

export function uploadedImageName(address: string): string | null {
  try {
    const url = new URL(address);
    if (url.origin !== new URL(getApiBaseUrl()).origin) return null;
    return OWN_IMAGE.exec(url.pathname)?.[1] ?? null;
  } catch {
    return null;
  }
}

export const adminApi = {
  listPlugins: async () => (await adminFetch<{ items?: AdminPlugin[] }>(admin.plugins, json('GET'))).items ?? [],
  createPlugin: async (form: PluginForm) => (await adminFetch<{ item: AdminPlugin }>(admin.plugins, json('POST', form))).item,
  updatePlugin: async (id: string, form: PluginForm) => (await adminFetch<{ item: AdminPlugin }>(admin.plugin(id), json('PATCH', form))).item,

  uploadImage: async (file: File) => {
    const body = new FormData();
    body.set('image', file);
    return adminDirect<{ url: string }>(admin.uploadImages, { method: 'POST', body, timeoutMs: apiTimeouts.adminImageUpload, fallback: 'Image upload failed' });
  },
  /** Deletes an image this console uploaded; other addresses send nothing. */
  deleteUploadedImage: async (address: string) => {
    const name = uploadedImageName(address);
    if (name) await adminFetch(admin.uploadImage(name), json('DELETE'));
  },
  uploadPackage: async (pluginId: string, fields: { version: string; file: File; platform?: string; isPublished?: boolean }) => {
    const body = new FormData();
    body.set('version', fields.version);
    body.set('platform', fields.platform ?? 'UNIVERSAL');
    body.set('isPublished', fields.isPublished ? 'true' : 'false');
    body.set('file', fields.file);
    const reply = await adminDirect<{ item: PackageRecord }>(admin.pluginPackages(pluginId), {
      method: 'POST',
      body,
      timeoutMs: apiTimeouts.adminMultipartUpload,
      fallback: 'Package upload failed',
    });
    return reply.item;
  },
  uploadLanguageFile: async (pluginId: string, fields: { language: string; fileType: string; version: string; file: File }) => {
    const body = new FormData();
    body.set('language', fields.language);
    body.set('fileType', fields.fileType);
    body.set('version', fields.version);
    body.set('file', fields.file);
    body.set('immediate', 'true');
    const reply = await adminDirect<{ item: LanguageFileRecord; retired?: string[] }>(admin.pluginLanguageFiles(pluginId), {
      method: 'POST',
      body,
      timeoutMs: apiTimeouts.adminMultipartUpload,
      fallback: 'Language file upload failed',
    });
    return { item: reply.item, retired: reply.retired ?? [] };
  },
  deactivateLanguageFile: (pluginId: string, fileId: string) =>
    adminDirect<void>(admin.pluginLanguageFile(pluginId, fileId), {
      method: 'DELETE',
      timeoutMs: apiTimeouts.adminLanguageFileDelete,
      fallback: 'Failed to deactivate language file',
    }),

  listUsers: async (q: string) => {
    const query = q ? `?${new URLSearchParams({ q }).toString()}` : '';
    const reply = await adminFetch<{ items?: UserRow[]; total?: number }>(admin.users + query, json('GET'));
    return { items: reply.items ?? [], total: reply.total ?? 0 };
  },
  userDetail: async (id: string) => (await adminFetch<{ item: UserDetail | null }>(admin.user(id), json('GET'))).item,
  updateUser: async (id: string, change: { disabled: boolean } | { isAdmin: boolean }) =>
    (await adminFetch<{ item: UserRow }>(admin.user(id), json('PATCH', change))).item,
  deleteUser: (id: string) => adminFetch<void>(admin.user(id), json('DELETE')),
  exportUsersCsv: () => fetchCsvText(admin.usersExport),

  auditLogs: async (filters: { action: string; targetType: string; limit: number }) => {
    const query = new URLSearchParams();
    if (filters.action) query.set('action', filters.action);
    if (filters.targetType) query.set('targetType', filters.targetType);
    query.set('limit', String(filters.limit));
    const reply = await adminFetch<{ items?: AuditEntry[]; total?: number }>(`${admin.auditLogs}?${query.toString()}`, json('GET'));
    return { items: reply.items ?? [], total: reply.total ?? 0 };
  },

  overview: (range: string) => adminFetch<OverviewReport>(admin.overview(range), json('GET')),
  funnel: (range: string) => adminFetch<FunnelReport>(admin.funnel(range), json('GET')),
  notionKey: () => adminFetch<NotionKeyState>(admin.notionApiKey, json('GET')),
  saveNotionKey: (value: string) => adminFetch<{ masked: string }>(admin.notionApiKey, json('PUT', { value })),
};
