// The two system permissions global hotkeys may need; a failed check
// counts as granted.
import { useEffect, useState } from 'react';
import type { KorvaNative } from '../api/korvaNative';

export function useSystemPermissions(native: KorvaNative) {
  const [perm, setPerm] = useState<[boolean, boolean]>([true, true]);
  useEffect(() => {
    native.checkSystemPermissions().then(
      (answer) => {
        if (Array.isArray(answer)) setPerm([answer[0] !== false, answer[1] !== false]);
      },
      () => undefined,
    );
  }, [native]);
  const [accTrusted, inputMonTrusted] = perm;
  return {
    accTrusted,
    inputMonTrusted,
    allTrusted: accTrusted && inputMonTrusted,
    openAccessibility: () => void native.openAccessibilitySettings().catch(() => undefined),
    openInputMonitoring: () => void native.openInputMonitoringSettings().catch(() => undefined),
  };
}
