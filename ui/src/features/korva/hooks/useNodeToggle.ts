// The panel's state hook: one store per mounted panel, the start-up load,
// the node query at mount and whenever the tab becomes current, the
// connection poll, and the native side's copy of the groups.
import { useEffect, useRef, useState } from 'react';
import { useStore } from 'zustand';
import { rejectionText, isDesktopMode, korvaEvents, onNativeEvent, type KorvaNative } from '../api/korvaNative';
import type { PanelStorage } from '../lib/panelStorage';
import { createNodeToggleStore, type NodeToggleStore } from '../stores/nodeToggleStore';

export const CONNECTION_POLL_MS = 10_000;

export interface NodeToggleDeps {
  native: KorvaNative;
  storage: PanelStorage;
}

export function useNodeToggleStore(active: boolean, deps: NodeToggleDeps): NodeToggleStore {
  const [store] = useState(() => createNodeToggleStore(deps));
  const started = useRef(false);

  useEffect(() => {
    const s = store.getState();
    if (!started.current) {
      started.current = true;
      void s.init();
    }
    void s.queryNodes();
    void s.checkConnection();
    s.syncGroups();
    const poll = setInterval(() => void store.getState().checkConnection(), CONNECTION_POLL_MS);
    const onFocus = () => store.getState().syncGroups();
    window.addEventListener('focus', onFocus);
    const stops = [onNativeEvent(korvaEvents.GROUPS_CHANGED, (p) => store.getState().applyGroupsChanged(p))];
    if (isDesktopMode()) {
      stops.push(onNativeEvent(korvaEvents.HOTKEYS_UNREGISTERED, (p) => {
        if (Array.isArray(p)) store.getState().setUnregisteredHotkeys(p.filter((x): x is string => typeof x === 'string'));
      }));
      deps.native
        .unregisteredHotkeys()
        .then((list) => store.getState().setUnregisteredHotkeys(list))
        .catch((error) => console.log('[KORVA+] get_unregistered_hotkeys failed:', rejectionText(error)));
    }
    return () => {
      clearInterval(poll);
      window.removeEventListener('focus', onFocus);
      for (const stop of stops) stop();
      // Nothing typed in the last half second is lost when the panel goes.
      void store.getState().flushAutosave();
    };
  }, [store, deps.native]);

  // A query each time the tab becomes current again.
  const wasActive = useRef(active);
  useEffect(() => {
    if (active && !wasActive.current) void store.getState().queryNodes();
    wasActive.current = active;
  }, [active, store]);

  return store;
}

export function usePanelState<T>(store: NodeToggleStore, pick: (s: ReturnType<NodeToggleStore['getState']>) => T): T {
  return useStore(store, pick);
}
