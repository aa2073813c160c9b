export { AuthApiError, authApi, readAuthReply } from './authApi';
export type { AuthUser, SecondFactor, SessionReply, VerifyPurpose } from './authApi';
export { tierLabel, useAuthStore } from './authStore';
export type { AuthModalMode, AuthState } from './authStore';
export { AUTH_CHANGED_EVENT, authSyncChannel } from './authSync';
