// Groups switched by hotkeys: the native side's global hotkeys (event
// "global-hotkey") and presses in this window while no hotkey is recorded.
import { useEffect, useRef } from 'react';
import { korvaEvents, onNativeEvent, type KorvaNative } from '../api/korvaNative';
import type { NodeGroup } from '../lib/groupModel';
import { hotkeyFromEvent, isTextEntryTarget } from '../lib/hotkeyText';
import type { SetToast } from './usePanelToast';

export function useGlobalHotkeys(
  native: KorvaNative,
  groups: readonly NodeGroup[],
  toggleEnabled: (id: number, enabled: boolean) => void,
  recordingId: number | null,
  setToast: SetToast,
) {
  // The listeners read the newest groups without being installed anew.
  const latest = useRef({ groups, toggleEnabled });
  latest.current = { groups, toggleEnabled };

  const switchFirst = (hotkey: string): boolean => {
    const group = latest.current.groups.find((g) => g.hk === hotkey);
    if (!group) return false;
    latest.current.toggleEnabled(group.id, !group.enabled);
    return true;
  };

  useEffect(
    () => onNativeEvent(korvaEvents.GLOBAL_HOTKEY, (payload) => {
      if (typeof payload === 'string') switchFirst(payload);
    }),
    [],
  );

  useEffect(() => {
    if (recordingId !== null) return undefined;
    const onKeyDown = (event: KeyboardEvent) => {
      if (isTextEntryTarget(event.target)) return;
      const hotkey = hotkeyFromEvent(event);
      if (hotkey === null) return;
      if (!latest.current.groups.some((g) => g.hk === hotkey)) return;
      // The default action can only be stopped now, before the switch is asked.
      event.preventDefault();
      native
        .getHotkeyEnabled()
        .catch(() => true)
        .then((on) => {
          if (on && switchFirst(hotkey)) setToast(`⌨ ${hotkey}`);
        });
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, [recordingId, native, setToast]);
}
