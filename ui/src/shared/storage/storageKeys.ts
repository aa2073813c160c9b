// Every name the page keeps in the web view's storage, in one table, so two
// areas never share a name by accident. Values are the stored names as
// earlier versions wrote them: changing one loses what users have stored.
export const STORAGE_KEYS = {
  /** The page's language ("en" or "zh"). */
  lang: 'kivo_lang',
  /** Plain-browser sign-in (session storage only; the desktop shell keeps it natively). */
  authToken: 'kivo_auth_token',
  authExpires: 'kivo_auth_expires',
  authOfflineSession: 'kivo_auth_offline_session',
  /** "false" turns off the notice before a large download. */
  notifyLargeDownloads: 'kivo_settings_notify_large_downloads',
  /** Large-download questions waiting for an answer in any window: plugin id -> size in bytes (or null). */
  largeDownloadQuestions: 'kivo_large_download_questions',
  /** Plain-browser stand-in for the install manifest file. */
  installManifest: 'kivo-plugin-manager-manifest',
  /** Session storage: the operations a previous run left pending were settled in this program run. */
  interruptedSettled: 'kivo-interrupted-settled',
  /** The Hub's posts with their storage version. */
  contentPosts: 'kivo-content-posts',
  /** KORVA+ panel: its language, active preset and preset order. */
  korvaLang: 'kivo_nt_lang',
  korvaActivePreset: 'kivo_nt_active',
  korvaPresetOrder: 'kivo_nt_preset_order',
  /** KORVA+ presets from before they moved to files (read once to migrate). */
  korvaLegacyPresets: 'kivo_nt_presets',
  /** The Manager's list columns in the user's order. */
  managerColumns: 'kivo-installed-col-layout',
  /** The Manager's starred items (persisted-store form with a version). */
  managerFavorites: 'favorite-storage',
  /** The Manager's tags by id, and each plugin's tag ids. */
  managerTags: 'kivo-plugin-manager-tags',
  managerPluginTags: 'kivo-plugin-manager-plugin-tags',
} as const;

/** Families of names: the prefix followed by an id. */
export const STORAGE_PREFIXES = {
  /** ETag reply cache, by cache key. */
  httpCache: 'kivo-http-cache:',
  /** Download resume records, by download id. */
  downloadResume: 'kivo_dl_resume_',
  /** KORVA+ legacy per-preset groups, by preset name (read once to migrate). */
  korvaLegacyData: 'kivo_nt_data_',
  /** The language a user chose for a catalogue plugin, by plugin id. */
  pluginLanguage: 'kivo_market_lang_',
} as const;

export type StorageKey = (typeof STORAGE_KEYS)[keyof typeof STORAGE_KEYS];
