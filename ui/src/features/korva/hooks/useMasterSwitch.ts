// The global-hotkey master switch as the native side holds it; the tray
// can flip it too. Outside the desktop shell it shows on.
import { useCallback, useEffect, useRef, useState } from 'react';
import { isDesktopMode, korvaEvents, onNativeEvent, type KorvaNative } from '../api/korvaNative';
import { kt } from '../i18n/panelDict';
import type { SetToast } from './usePanelToast';

export function useMasterSwitch(native: KorvaNative, setToast: SetToast) {
  const [enabled, setEnabled] = useState(true);
  const shown = useRef(enabled);
  shown.current = enabled;

  useEffect(() => {
    if (!isDesktopMode()) return undefined;
    native.getHotkeyEnabled().then((on) => setEnabled(on === true), () => undefined);
    const stops = [
      onNativeEvent(korvaEvents.HOTKEY_ENABLED_CHANGED, (p) => {
        if (typeof p === 'boolean') setEnabled(p);
      }),
      onNativeEvent(korvaEvents.HOTKEY_MUTED, () => setToast(`⏻ ${kt('masterHkOff')} — ${kt('masterHkHint')}`)),
    ];
    return () => stops.forEach((stop) => stop());
  }, [native, setToast]);

  const toggle = useCallback(() => {
    const previous = shown.current;
    setEnabled(!previous);
    native.setHotkeyEnabled(!previous).then(
      (answer) => setEnabled(answer === true),
      () => setEnabled(previous),
    );
  }, [native]);

  return { enabled, toggle };
}
