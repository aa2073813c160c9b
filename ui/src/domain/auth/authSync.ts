// The auth store's cross-window channel: a change of the signed-in user is
// announced, and every window then restores its session from the native
// store and the server, so a sign-in or sign-out reaches all windows.
import { useAuthStore } from './authStore';

export const AUTH_CHANGED_EVENT = 'sync:auth-changed';

export const authSyncChannel = {
  event: AUTH_CHANGED_EVENT,
  watch: { store: useAuthStore, select: (s: ReturnType<typeof useAuthStore.getState>) => s.user },
  onEvent: () => {
    void useAuthStore.getState().bootstrap();
  },
};
