// The window's one automatic update check: 3 seconds after the start-up
// restore of the sign-in state ends with a signed-in user.
import { useEffect, useRef } from 'react';
import { useAuthStore } from '@/domain/auth';
import { useUpdateDialogStore } from './updateDialogStore';

export const AUTO_CHECK_DELAY_MS = 3000;

export function useAutomaticUpdateCheck(): void {
  const restoring = useAuthStore((s) => s.isBootstrapping);
  const signedIn = useAuthStore((s) => s.user !== null);
  // Whether the restore ended signed in; decided once, when it ends.
  const restoredSignedIn = useRef<boolean | null>(null);

  useEffect(() => {
    if (restoring) return undefined;
    restoredSignedIn.current ??= signedIn;
    if (!restoredSignedIn.current || !signedIn) return undefined;
    const timer = setTimeout(() => void useUpdateDialogStore.getState().checkNow(), AUTO_CHECK_DELAY_MS);
    return () => clearTimeout(timer);
  }, [restoring, signedIn]);
}
