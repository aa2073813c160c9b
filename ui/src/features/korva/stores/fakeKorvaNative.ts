// An in-memory native side for the panel's tests: a preset folder, a node
// graph and a log of every command sent. Any command can be made to fail.
import type { ConflictReply, KorvaNative } from '../api/korvaNative';
import type { PanelStorage } from '../lib/panelStorage';

export type Command = keyof KorvaNative;

export interface FakeNative extends KorvaNative {
  presets: Map<string, string>;
  calls: { cmd: Command; args: unknown[] }[];
  failing: Partial<Record<Command, string>>;
  conflicts: Record<string, string[]>;
  nodes: Record<string, [number, string][]>;
  callsOf(cmd: Command): unknown[][];
}

export function fakeNative(): FakeNative {
  const fake = {
    presets: new Map<string, string>(),
    calls: [] as { cmd: Command; args: unknown[] }[],
    failing: {} as Partial<Record<Command, string>>,
    conflicts: {} as Record<string, string[]>,
    nodes: {} as Record<string, [number, string][]>,
    callsOf(cmd: Command) {
      return fake.calls.filter((c) => c.cmd === cmd).map((c) => c.args);
    },
  };
  const command =
    <A extends unknown[], R>(cmd: Command, body: (...args: A) => R) =>
    async (...args: A): Promise<R> => {
      fake.calls.push({ cmd, args: JSON.parse(JSON.stringify(args)) });
      await Promise.resolve();
      const failure = fake.failing[cmd];
      if (failure !== undefined) throw new Error(failure);
      return body(...args);
    };
  const impl: KorvaNative = {
    queryNodes: command('queryNodes', () => ({ nodes: fake.nodes, fuscript: true })),
    checkConnection: command('checkConnection', () => ({ status: 'ok', connected: true })),
    toggleNodes: command('toggleNodes', () => ({ ok: 1 })),
    syncGroups: command('syncGroups', () => null),
    listPresets: command('listPresets', () => [...fake.presets.keys()].sort()),
    loadPreset: command('loadPreset', (name: string) => {
      const text = fake.presets.get(name);
      if (text === undefined) throw new Error(`Failed to read preset '${name}': No such file or directory`);
      return text;
    }),
    savePreset: command('savePreset', (name: string, data: string) => {
      fake.presets.set(name, data);
      return null;
    }),
    deletePreset: command('deletePreset', (name: string) => {
      if (!fake.presets.delete(name)) throw new Error(`Failed to delete preset '${name}': No such file or directory\n`);
      return null;
    }),
    renamePreset: command('renamePreset', (oldName: string, newName: string) => {
      if (fake.presets.has(newName)) throw new Error(`Preset '${newName}' already exists`);
      const text = fake.presets.get(oldName);
      if (text === undefined) throw new Error('Failed to rename preset: No such file or directory');
      fake.presets.set(newName, text);
      fake.presets.delete(oldName);
      return null;
    }),
    checkConflict: command('checkConflict', (hotkey: string): ConflictReply => {
      const fns = fake.conflicts[hotkey] ?? [];
      return { hotkey, conflict: fns.length > 0, resolve_functions: fns, is_windows: true };
    }),
    getHotkeyEnabled: command('getHotkeyEnabled', () => true),
    setHotkeyEnabled: command('setHotkeyEnabled', (enabled: boolean) => enabled),
    unregisteredHotkeys: command('unregisteredHotkeys', () => [] as string[]),
    checkSystemPermissions: command('checkSystemPermissions', (): [boolean, boolean] => [true, true]),
    openAccessibilitySettings: command('openAccessibilitySettings', () => null),
    openInputMonitoringSettings: command('openInputMonitoringSettings', () => null),
  };
  return Object.assign(fake, impl);
}

export function memoryStorage(initial: Record<string, string> = {}): PanelStorage & { data: Map<string, string> } {
  const data = new Map(Object.entries(initial));
  return {
    data,
    read: (key) => data.get(key) ?? null,
    write: (key, value) => {
      data.set(key, value);
      return true;
    },
    remove: (key) => void data.delete(key),
    keys: () => [...data.keys()],
  };
}
