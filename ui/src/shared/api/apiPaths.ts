// Every path of the remote API the interface uses, on getApiBaseUrl(), with
// the time limits of the callers that use apiFetch-style requests.
const seg = (value: string | number) => encodeURIComponent(String(value));

export const apiPaths = {
  auth: {
    verifyRequest: '/api/v1/auth/verify-request',
    register: '/api/v1/auth/register',
    login: '/api/v1/auth/login',
    resetPassword: '/api/v1/auth/reset-password',
    me: '/api/v1/auth/me',
    changePassword: '/api/v1/auth/change-password',
    bindIdentifier: '/api/v1/auth/bind-identifier',
    totpInit: '/api/v1/auth/totp/init',
    totpConfirm: '/api/v1/auth/totp/confirm',
    totpDisable: '/api/v1/auth/totp/disable',
    changeEmail: '/api/v1/auth/change-email',
    changePhone: '/api/v1/auth/change-phone',
    deleteAccount: '/api/v1/auth/delete-account',
  },
  /** Query keys: search, type, category, sort. */
  plugins: '/api/v1/plugins',
  packageDownload: (id: string | number) => `/api/v1/packages/${seg(id)}/download`,
  languageFileDownload: (id: string | number) => `/api/v1/language-files/${seg(id)}/download`,
  contentEntries: '/api/v1/content-entries',
  marketingPlacements: (position: string) => `/api/v1/marketing-placements?position=${encodeURIComponent(position)}`,
  bilibiliView: (url: string) => `/api/v1/bilibili/view?url=${encodeURIComponent(url)}`,
  track: '/api/v1/track',
  admin: {
    contentEntries: '/api/v1/admin/content-entries',
    contentEntry: (id: string | number) => `/api/v1/admin/content-entries/${seg(id)}`,
    contentViews: '/api/v1/admin/content-views',
    notionImport: '/api/v1/admin/notion/import',
    notionApiKey: '/api/v1/admin/settings/notion-api-key',
    plugins: '/api/v1/admin/plugins',
    plugin: (id: string | number) => `/api/v1/admin/plugins/${seg(id)}`,
    pluginPackages: (id: string | number) => `/api/v1/admin/plugins/${seg(id)}/packages`,
    pluginLanguageFiles: (id: string | number) => `/api/v1/admin/plugins/${seg(id)}/language-files`,
    pluginLanguageFile: (id: string | number, fileId: string | number) =>
      `/api/v1/admin/plugins/${seg(id)}/language-files/${seg(fileId)}`,
    uploadImages: '/api/v1/admin/uploads/images',
    uploadImage: (name: string) => `/api/v1/admin/uploads/images/${seg(name)}`,
    users: '/api/v1/admin/users',
    user: (id: string | number) => `/api/v1/admin/users/${seg(id)}`,
    usersExport: '/api/v1/admin/users/export',
    auditLogs: '/api/v1/admin/audit-logs',
    overview: (range: string) => `/api/v1/admin/overview?range=${encodeURIComponent(range)}`,
    funnel: (range: string) => `/api/v1/admin/funnel?range=${encodeURIComponent(range)}`,
  },
} as const;

/** Time limits (ms) of the requests that carry one. */
export const apiTimeouts = {
  default: 30_000,
  plugins: 15_000,
  /** The catalogue list is tried this many times. */
  pluginsAttempts: 2,
  cachedContent: 5_000,
  bilibiliView: 8_000,
  admin: 30_000,
  notionImport: 60_000,
  adminMultipartUpload: 60_000,
  adminImageUpload: 30_000,
  adminLanguageFileDelete: 15_000,
} as const;
