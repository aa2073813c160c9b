// The KORVA+ panel's state: node groups, the scanned nodes, presets on disk
// with automatic saving, switching, and the copy of the groups the native
// side keeps for global hotkeys and the local HTTP API.
import { createStore, type StoreApi } from 'zustand/vanilla';
import { rejectionText, type ConflictReply, type KorvaNative } from '../api/korvaNative';
import {
  newGroup,
  parseNodeReply,
  parsePreset,
  serializePreset,
  toggleInSelection,
  togglePairs,
  type NodeGroup,
  type NodeLevel,
  type NodeMap,
} from '../lib/groupModel';
import { DEFAULT_PRESET, KORVA_KEYS, type PanelStorage } from '../lib/panelStorage';
import { TwoStepDelete } from '../lib/twoStepDelete';

export const AUTOSAVE_DELAY_MS = 500;

/** The answer of a preset operation: its error text, or null on success. */
export type OpResult = string | null;

/**
 * A failure the panel tells: what went wrong as a key of the panel's
 * dictionary (with its placeholders), and the native side's own text.
 */
export interface PanelError {
  key?: string;
  vars?: Record<string, string>;
  detail?: string;
}

export interface NodeToggleState {
  groups: NodeGroup[];
  nodes: NodeMap;
  presetList: string[];
  activePreset: string;
  connected: boolean;
  /** Why the presets could not be listed; the panel then works on nothing. */
  presetsError: PanelError | null;
  initialLoadDone: boolean;
  /** A preset command is on its way. */
  presetBusy: boolean;
  /** The last automatic save that failed, for the panel to tell. */
  autosaveError: PanelError | null;
  /** The active preset whose file could not be read: automatic saves leave it alone, and the panel says so. */
  notSaving: string | null;
  conflictMap: Record<string, ConflictReply>;
  /** Hotkey texts the native side could not register system-wide. */
  unregisteredHotkeys: string[];
  deleteConfirmGroupId: number | null;
  armedDeleteGroupIds: number[];
}

export interface NodeToggleActions {
  init(): Promise<void>;
  queryNodes(): Promise<void>;
  checkConnection(): Promise<void>;
  addGroup(): void;
  delGroup(id: number): void;
  editName(id: number, name: string): void;
  toggleEnabled(id: number, enabled: boolean): void;
  toggleCollapse(id: number): void;
  setBatch(id: number, value: boolean): void;
  setShowGroup(id: number, value: boolean): void;
  toggleSelection(id: number, level: NodeLevel, idx: number): void;
  setHotkey(id: number, hk: string): void;
  setConflictMap(map: Record<string, ConflictReply>): void;
  checkAllConflicts(): Promise<void>;
  setUnregisteredHotkeys(list: string[]): void;
  applyGroupsChanged(payload: unknown): void;
  syncGroups(): void;
  savePreset(name: string): Promise<OpResult>;
  loadPreset(name: string): Promise<OpResult>;
  deletePreset(name: string): Promise<OpResult>;
  renamePreset(oldName: string, newName: string): Promise<OpResult>;
  /** Writes a pending automatic save now. */
  flushAutosave(): Promise<void>;
  dispose(): void;
}

export type NodeToggleStore = StoreApi<NodeToggleState & NodeToggleActions>;

export interface NodeToggleDeps {
  native: KorvaNative;
  storage: PanelStorage;
  log?: (...parts: unknown[]) => void;
}

const byCodeUnits = (a: string, b: string) => (a < b ? -1 : a > b ? 1 : 0);
const sorted = (names: Iterable<string>) => [...new Set(names)].sort(byCodeUnits);

export function createNodeToggleStore({ native, storage, log = console.log }: NodeToggleDeps): NodeToggleStore {
  const say = (...parts: unknown[]) => log('[KORVA+]', ...parts);
  let idCounter = 1;
  const nextId = () => idCounter++;
  let queryCounter = 0;
  let conflictRound = 0;
  let checkedHotkeys = '';
  let autosaveTimer: ReturnType<typeof setTimeout> | null = null;
  // Automatic saves go only to a preset whose groups the panel holds: after
  // a failed load the displayed groups belong to no preset.
  let autosaveArmed = false;
  // What each preset holds on disk as far as this panel wrote or read it.
  const written = new Map<string, string>();
  let disposed = false;

  const store = createStore<NodeToggleState & NodeToggleActions>()((set, get) => {
    const updateGroup = (id: number, change: (g: NodeGroup) => NodeGroup) =>
      set({ groups: get().groups.map((g) => (g.id === id ? change(g) : g)) });

    const rememberActive = (name: string) => storage.write(KORVA_KEYS.active, name);

    const readGroups = async (name: string) => parsePreset(await native.loadPreset(name), nextId);

    // Loads a preset into the panel: groups, active name (also in storage).
    const applyLoaded = (name: string, groups: NodeGroup[]) => {
      written.set(name, serializePreset(groups));
      autosaveArmed = true;
      set({ groups, activePreset: name, notSaving: null });
      rememberActive(name);
    };

    const runOp = async (op: () => Promise<void>): Promise<OpResult> => {
      set({ presetBusy: true });
      try {
        await get().flushAutosave();
        await op();
        return null;
      } catch (error) {
        const text = rejectionText(error);
        say('preset operation failed:', text);
        return text;
      } finally {
        set({ presetBusy: false });
      }
    };

    const pickAndLoad = async (names: string[]) => {
      const stored = storage.read(KORVA_KEYS.active) ?? DEFAULT_PRESET;
      const name = names.includes(stored) ? stored : names[0];
      set({ activePreset: name });
      try {
        const groups = await readGroups(name);
        applyLoaded(name, groups);
        say(`[init] loaded preset "${name}" with ${groups.length} groups`);
      } catch (error) {
        say(`[init] preset "${name}" could not be loaded, starting empty:`, rejectionText(error));
        set({ autosaveError: { key: 'loadFailed', vars: { name }, detail: rejectionText(error) }, notSaving: name });
      }
    };

    // Legacy presets in local storage move to files; a key goes only once
    // its preset is on disk.
    const migrate = async (): Promise<boolean> => {
      const keys = storage.keys().filter((k) => k.startsWith(KORVA_KEYS.legacyDataPrefix));
      let sent = 0;
      let failed = 0;
      for (const key of keys) {
        const value = storage.read(key);
        if (!value) continue;
        try {
          await native.savePreset(key.slice(KORVA_KEYS.legacyDataPrefix.length), value);
          sent++;
          storage.remove(key);
        } catch (error) {
          failed++;
          say('[preset] migration of', key, 'failed:', rejectionText(error));
        }
      }
      if (sent === 0) return false;
      for (const key of keys) if (!storage.read(key)) storage.remove(key);
      if (failed === 0) storage.remove(KORVA_KEYS.legacyPresets);
      say('[preset] migration complete — localStorage presets moved to files');
      return true;
    };

    // The preset names, or why there are none: the native side's error, or
    // a reply that is no list of names.
    const listNames = async (): Promise<string[] | PanelError> => {
      let names: unknown;
      try {
        names = await native.listPresets();
      } catch (error) {
        return { detail: rejectionText(error) };
      }
      if (!Array.isArray(names) || names.some((n) => typeof n !== 'string')) return { key: 'presetsBadReply' };
      return names as string[];
    };

    const listFailed = (error: PanelError) => {
      say('list_presets failed:', error.detail ?? error.key);
      set({ presetsError: error, connected: false });
    };

    return {
      groups: [],
      nodes: {},
      presetList: [],
      activePreset: storage.read(KORVA_KEYS.active) ?? DEFAULT_PRESET,
      connected: true,
      presetsError: null,
      initialLoadDone: false,
      presetBusy: false,
      autosaveError: null,
      notSaving: null,
      conflictMap: {},
      unregisteredHotkeys: [],
      deleteConfirmGroupId: null,
      armedDeleteGroupIds: [],

      async init() {
        say('[init] starting initial load');
        set({ presetsError: null });
        let names = await listNames();
        if (Array.isArray(names) && names.length === 0 && (await migrate())) names = await listNames();
        if (!Array.isArray(names)) {
          listFailed(names);
          return;
        }
        if (names.length > 0) {
          set({ presetList: sorted(names) });
          await pickAndLoad(names);
        } else {
          say('[init] no presets found, starting fresh');
          const groups = [newGroup(0, 0)];
          idCounter = 1;
          set({ groups, presetList: [DEFAULT_PRESET], activePreset: DEFAULT_PRESET });
          rememberActive(DEFAULT_PRESET);
          autosaveArmed = true;
          const text = serializePreset(groups, false);
          try {
            await native.savePreset(DEFAULT_PRESET, text);
            written.set(DEFAULT_PRESET, text);
          } catch (error) {
            set({ autosaveError: { key: 'saveFailed', vars: { name: DEFAULT_PRESET }, detail: rejectionText(error) } });
          }
        }
        set({ initialLoadDone: true });
        say('[init] initial load complete');
      },

      async queryNodes() {
        const n = ++queryCounter;
        say(`[refresh #${n}] query_nodes`);
        try {
          const reply = await native.queryNodes();
          if (n !== queryCounter) return;
          set({ nodes: parseNodeReply(reply?.nodes), connected: true });
        } catch (error) {
          if (n !== queryCounter) return;
          say('query_nodes failed:', rejectionText(error));
          set({ nodes: {}, connected: false });
        }
      },

      async checkConnection() {
        try {
          const reply = await native.checkConnection();
          set({ connected: reply?.connected === true });
        } catch {
          set({ connected: false });
        }
      },

      addGroup() {
        const { groups } = get();
        set({ groups: [...groups, newGroup(nextId(), groups.length)] });
      },

      delGroup(id) {
        if (groupDeletion.click(id)) set({ groups: get().groups.filter((g) => g.id !== id) });
      },

      editName(id, name) {
        updateGroup(id, (g) => ({ ...g, name }));
      },

      toggleEnabled(id, enabled) {
        const group = get().groups.find((g) => g.id === id);
        if (!group) return;
        const pairs = togglePairs(group);
        if (pairs.length > 0) {
          const command = group.batch ? 'batch_toggle_nodes' : 'toggle_nodes';
          native.toggleNodes(pairs, enabled, group.batch).catch((error) => say(`${command} failed:`, rejectionText(error)));
        }
        updateGroup(id, (g) => ({ ...g, enabled }));
      },

      toggleCollapse(id) {
        updateGroup(id, (g) => ({ ...g, collapsed: !g.collapsed }));
      },

      setBatch(id, value) {
        updateGroup(id, (g) => ({ ...g, batch: value }));
      },

      setShowGroup(id, value) {
        updateGroup(id, (g) => ({ ...g, showGroup: value }));
      },

      toggleSelection(id, level, idx) {
        updateGroup(id, (g) => ({ ...g, sel: toggleInSelection(g.sel, level, idx) }));
      },

      setHotkey(id, hk) {
        updateGroup(id, (g) => ({ ...g, hk }));
      },

      setConflictMap(map) {
        set({ conflictMap: map });
      },

      async checkAllConflicts() {
        const round = ++conflictRound;
        const hotkeys = [...new Set(get().groups.map((g) => g.hk).filter(Boolean))];
        const map: Record<string, ConflictReply> = {};
        for (const hk of hotkeys) {
          try {
            map[hk] = await native.checkConflict(hk);
          } catch {
            /* a failed check leaves its text out */
          }
          if (round !== conflictRound) return;
        }
        if (round === conflictRound) set({ conflictMap: map });
      },

      setUnregisteredHotkeys(list) {
        set({ unregisteredHotkeys: Array.isArray(list) ? list.filter((x) => typeof x === 'string') : [] });
      },

      applyGroupsChanged(payload) {
        if (typeof payload !== 'object' || payload === null) return;
        const { id, enabled } = payload as { id?: unknown; enabled?: unknown };
        if (typeof enabled !== 'boolean') return;
        const groups = get().groups;
        if (!groups.some((g) => String(g.id) === id)) return;
        set({ groups: groups.map((g) => (String(g.id) === id ? { ...g, enabled } : g)) });
      },

      syncGroups() {
        native.syncGroups(get().groups).catch((error) => say('sync_groups failed:', rejectionText(error)));
      },

      savePreset(name) {
        return runOp(async () => {
          const text = serializePreset(get().groups);
          await native.savePreset(name, text);
          written.set(name, text);
          autosaveArmed = true;
          set({ presetList: sorted([...get().presetList, name]), activePreset: name, autosaveError: null, notSaving: null });
          rememberActive(name);
        });
      },

      loadPreset(name) {
        return runOp(async () => {
          const text = await native.loadPreset(name);
          let groups: NodeGroup[];
          try {
            groups = parsePreset(text, nextId);
          } catch (error) {
            throw new Error(`Preset '${name}' is not a list of groups (${rejectionText(error)})`, { cause: error });
          }
          applyLoaded(name, groups);
        });
      },

      deletePreset(name) {
        return runOp(async () => {
          await native.deletePreset(name);
          written.delete(name);
          const presetList = get().presetList.filter((n) => n !== name);
          set({ presetList });
          if (name !== get().activePreset) return;
          // The next active preset's groups replace the deleted one's before
          // any automatic save can write the cards into it.
          autosaveArmed = false;
          const next = presetList[0];
          if (next === undefined) {
            written.delete(DEFAULT_PRESET);
            autosaveArmed = true;
            set({ groups: [], activePreset: DEFAULT_PRESET, notSaving: null });
            rememberActive(DEFAULT_PRESET);
            return;
          }
          set({ activePreset: next });
          rememberActive(next);
          try {
            applyLoaded(next, await readGroups(next));
          } catch (error) {
            set({ notSaving: next });
            throw new Error(`Deleted "${name}", but "${next}" could not be loaded: ${rejectionText(error)}`, { cause: error });
          }
        });
      },

      renamePreset(oldName, newName) {
        return runOp(async () => {
          await native.renamePreset(oldName, newName);
          const text = written.get(oldName);
          written.delete(oldName);
          if (text !== undefined) written.set(newName, text);
          const { presetList, activePreset } = get();
          set({ presetList: sorted(presetList.map((n) => (n === oldName ? newName : n))) });
          if (activePreset === oldName) {
            set({ activePreset: newName, notSaving: get().notSaving === oldName ? newName : get().notSaving });
            rememberActive(newName);
          }
        });
      },

      async flushAutosave() {
        if (autosaveTimer === null) return;
        clearTimeout(autosaveTimer);
        autosaveTimer = null;
        await writeAutosave();
      },

      dispose() {
        disposed = true;
        if (autosaveTimer !== null) clearTimeout(autosaveTimer);
        autosaveTimer = null;
        groupDeletion.dispose();
        unsubscribe();
      },
    };
  });

  const groupDeletion = new TwoStepDelete<number>(({ pending, armed }) =>
    store.setState({ deleteConfirmGroupId: pending, armedDeleteGroupIds: pending !== null && armed ? [pending] : [] }),
  );

  async function writeAutosave() {
    const { groups, activePreset } = store.getState();
    if (groups.length === 0 || !autosaveArmed) return;
    const text = serializePreset(groups);
    if (written.get(activePreset) === text) return;
    try {
      await native.savePreset(activePreset, text);
      written.set(activePreset, text);
      if (store.getState().autosaveError !== null) store.setState({ autosaveError: null });
      // The menu lists what is on disk: a preset first written here (after the last one was deleted) joins it.
      const { presetList } = store.getState();
      if (!presetList.includes(activePreset)) store.setState({ presetList: sorted([...presetList, activePreset]) });
    } catch (error) {
      say('automatic save failed:', rejectionText(error));
      store.setState({ autosaveError: { key: 'saveFailed', vars: { name: activePreset }, detail: rejectionText(error) } });
    }
    storage.write(KORVA_KEYS.active, activePreset);
  }

  const unsubscribe = store.subscribe((state, prev) => {
    if (disposed) return;
    if (state.groups !== prev.groups) {
      state.syncGroups();
      const hotkeys = [...new Set(state.groups.map((g) => g.hk).filter(Boolean))].join('\n');
      if (hotkeys !== checkedHotkeys) {
        checkedHotkeys = hotkeys;
        void state.checkAllConflicts();
      }
    }
    const changed = state.groups !== prev.groups || state.activePreset !== prev.activePreset;
    if (!changed || !state.initialLoadDone) return;
    if (autosaveTimer !== null) clearTimeout(autosaveTimer);
    autosaveTimer = setTimeout(() => {
      autosaveTimer = null;
      void writeAutosave();
    }, AUTOSAVE_DELAY_MS);
  });

  return store;
}
