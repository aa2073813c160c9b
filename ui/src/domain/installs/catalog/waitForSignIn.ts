// Waits for the user to sign in through the open sign-in dialog.
import { useAuthStore } from '@/domain/auth';

export function waitForSignIn(timeoutMs = 120_000): Promise<boolean> {
  if (useAuthStore.getState().user) return Promise.resolve(true);
  return new Promise((resolve) => {
    let settled = false;
    const finish = (value: boolean) => {
      if (settled) return;
      settled = true;
      clearTimeout(timer);
      unsubscribe();
      resolve(value);
    };
    const unsubscribe = useAuthStore.subscribe((state) => {
      if (state.user) finish(true);
      else if (!state.isAuthModalOpen) finish(false);
    });
    const timer = setTimeout(() => finish(false), timeoutMs);
  });
}
