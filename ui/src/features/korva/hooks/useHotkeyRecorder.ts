// Recording a group's hotkey from the next key press: Escape cancels, a
// modifier alone waits for the key, a bare key is refused and recording
// goes on, anything else is assigned.
import { useCallback, useEffect, useState } from 'react';
import { hotkeyFromEvent, isBareKey, isTextEntryTarget } from '../lib/hotkeyText';

export function useHotkeyRecorder(onAssign: (id: number, hotkey: string) => void, onReject: (hotkey: string) => void) {
  const [recordingId, setRecordingId] = useState<number | null>(null);
  const [rejectMsg, setRejectMsg] = useState<string | null>(null);

  const startHkRecord = useCallback((id: number) => {
    setRecordingId(id);
    setRejectMsg(null);
  }, []);
  const stopHkRecord = useCallback(() => setRecordingId(null), []);

  useEffect(() => {
    if (recordingId === null) return undefined;
    const onKeyDown = (event: KeyboardEvent) => {
      // A press taken here is the recording's alone: the in-window hotkeys
      // must not switch a group with it as well.
      if (event.key === 'Escape') {
        event.preventDefault();
        event.stopPropagation();
        setRecordingId(null);
        return;
      }
      if (isTextEntryTarget(event.target)) return;
      const hotkey = hotkeyFromEvent(event);
      if (hotkey === null) return;
      event.preventDefault();
      event.stopPropagation();
      if (isBareKey(hotkey)) {
        setRejectMsg(hotkey);
        onReject(hotkey);
        return;
      }
      setRecordingId(null);
      onAssign(recordingId, hotkey);
    };
    window.addEventListener('keydown', onKeyDown, true);
    return () => window.removeEventListener('keydown', onKeyDown, true);
  }, [recordingId, onAssign, onReject]);

  return { recordingId, startHkRecord, stopHkRecord, rejectMsg };
}
