// The panel's single toast: a new message replaces the current one, and the
// message goes 4 s after it was set.
import { useCallback, useEffect, useState } from 'react';

export const PANEL_TOAST_MS = 4000;

export interface PanelToast {
  text: string;
  tone: 'info' | 'error';
  /** Tells two equal messages apart so the second restarts the timer. */
  serial: number;
}

let serial = 0;

export function usePanelToast(duration = PANEL_TOAST_MS) {
  const [toastMsg, setToast] = useState<PanelToast | null>(null);
  const setToastMsg = useCallback((text: string | null, tone: PanelToast['tone'] = 'info') => {
    setToast(text === null ? null : { text, tone, serial: ++serial });
  }, []);
  useEffect(() => {
    if (!toastMsg) return undefined;
    const timer = setTimeout(() => setToast(null), duration);
    return () => clearTimeout(timer);
  }, [toastMsg, duration]);
  return { toastMsg, setToastMsg };
}

export type SetToast = ReturnType<typeof usePanelToast>['setToastMsg'];
