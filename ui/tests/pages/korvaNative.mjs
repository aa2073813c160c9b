// A stand-in for the native side of the KORVA+ panel in page tests: preset
// files in memory, a node graph, the master switch, and a way to make any
// command fail with the native side's own error text.
export function korvaStandIn() {
  const state = {
    presets: new Map(),
    nodes: {},
    resolveRunning: true,
    master: true,
    conflicts: {},
    unregistered: [],
    failing: {},
    toggles: [],
    synced: null,
  };
  const handlers = {
    query_nodes: () => {
      if (!state.resolveRunning) throw 'Resolve not running';
      return { nodes: state.nodes, fuscript: true };
    },
    check_resolve_connection: () =>
      state.resolveRunning ? { status: 'ok', connected: true } : { status: 'disconnected', connected: false },
    toggle_nodes: (a) => (state.toggles.push(['toggle_nodes', a]), { ok: a.toggles.length }),
    batch_toggle_nodes: (a) => (state.toggles.push(['batch_toggle_nodes', a]), { ok: a.toggles.length }),
    sync_groups: (a) => ((state.synced = a.groups), null),
    list_presets: () => [...state.presets.keys()].sort(),
    load_preset: ({ name }) => {
      if (!state.presets.has(name)) throw `Failed to read preset '${name}': No such file or directory (os error 2)`;
      return state.presets.get(name);
    },
    save_preset: ({ name, data }) => (state.presets.set(name, data), null),
    delete_preset: ({ name }) => {
      if (!state.presets.delete(name)) throw `Failed to delete preset '${name}': No such file or directory (os error 2)\n`;
      return null;
    },
    rename_preset: ({ oldName, newName }) => {
      if (state.presets.has(newName)) throw `Preset '${newName}' already exists`;
      if (!state.presets.has(oldName)) throw 'Failed to rename preset: No such file or directory (os error 2)';
      state.presets.set(newName, state.presets.get(oldName));
      state.presets.delete(oldName);
      return null;
    },
    check_conflict: ({ hotkey }) => {
      const fns = state.conflicts[hotkey] ?? [];
      return { hotkey, conflict: fns.length > 0, resolve_functions: fns, is_windows: true };
    },
    get_hotkey_enabled: () => state.master,
    set_hotkey_enabled: ({ enabled }) => ((state.master = enabled), enabled),
    get_unregistered_hotkeys: () => state.unregistered,
    check_system_permissions: () => [true, true],
  };
  return {
    state,
    command(cmd, args) {
      if (state.failing[cmd] !== undefined) throw state.failing[cmd];
      const handler = handlers[cmd];
      return handler ? handler(args) : undefined;
    },
  };
}

/** A preset text with one group per name. */
export function presetText(groups) {
  return JSON.stringify(
    groups.map((g) => ({ name: g.name, hk: g.hk ?? '', batch: g.batch ?? false, collapsed: g.collapsed ?? false, enabled: g.enabled ?? true, sel: g.sel ?? {}, showGroup: g.showGroup ?? false })),
  );
}
