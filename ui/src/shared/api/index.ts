export { DEFAULT_API_BASE_URL, getApiBaseUrl } from './apiBase';
export {
  apiErrorFromReply,
  apiErrorMessage,
  apiFetch,
  apiGet,
  apiPost,
  getAuthHeader,
  handleTerminalBlockedCode,
  isApiError,
  isUnreachable,
  registerAuthCallbacks,
} from './apiClient';
export type { ApiError, ApiFetchOptions } from './apiClient';
export { remoteFetch, timeoutReason, unreachableError } from './remoteFetch';
export { apiPaths, apiTimeouts } from './apiPaths';
export {
  HTTP_CACHE_PREFIX,
  fetchWithEtagCache,
  readCachedData,
  readCachedEntry,
  writeCachedData,
} from './responseCache';
export type { CachedEntry } from './responseCache';
export { sendUsageEvent, trackAppAction, trackAppLaunch, trackContentView } from './telemetry';
