// A 403 on an administration call means the server no longer counts this
// account as an administrator (its role was removed while the console was
// open): refresh the signed-in user so the console's gate closes at once
// instead of every panel failing on its own.
import { useAuthStore } from '@/domain/auth';
import { isApiError } from '@/shared/api';

export function refreshUserWhenRefused(error: unknown): never {
  if (isApiError(error) && error.status === 403) void useAuthStore.getState().refreshMe();
  throw error;
}
