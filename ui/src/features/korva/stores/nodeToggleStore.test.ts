import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { serializePreset, type NodeGroup } from '../lib/groupModel';
import { fakeNative, memoryStorage, type FakeNative } from './fakeKorvaNative';
import { AUTOSAVE_DELAY_MS, createNodeToggleStore, type NodeToggleStore } from './nodeToggleStore';

const group = (over: Partial<NodeGroup> = {}): NodeGroup => ({
  id: 0, name: 'G', hk: '', batch: false, collapsed: false, enabled: true, showGroup: false, sel: {}, ...over,
});
const presetText = (...names: string[]) => serializePreset(names.map((name) => group({ name })));

let native: FakeNative;
let storage: ReturnType<typeof memoryStorage>;
let store: NodeToggleStore;
const state = () => store.getState();

function start(initial: Record<string, string> = {}) {
  storage = memoryStorage(initial);
  store = createNodeToggleStore({ native, storage, log: () => undefined });
  return state().init();
}

/** Lets the automatic save run and its write finish. */
async function settle() {
  await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS + 10);
}

beforeEach(() => {
  vi.useFakeTimers();
  native = fakeNative();
});
afterEach(() => {
  store?.getState().dispose();
  vi.useRealTimers();
});

describe('start-up load', () => {
  it('a first start writes "Preset 01" with one group and makes it active', async () => {
    await start();
    expect(state().groups.map((g) => [g.id, g.name])).toEqual([[0, 'Group 1']]);
    expect(state().presetList).toEqual(['Preset 01']);
    expect(state().activePreset).toBe('Preset 01');
    expect(storage.read('kivo_nt_active')).toBe('Preset 01');
    expect(native.presets.get('Preset 01')).toBe(
      '[{"name":"Group 1","hk":"","batch":false,"collapsed":false,"enabled":true,"sel":{}}]',
    );
    expect(state().initialLoadDone).toBe(true);
    state().addGroup();
    expect(state().groups.map((g) => g.id)).toEqual([0, 1]);
  });

  it.each([
    ['the stored active preset', 'B', 'B'],
    ['the first listed when the stored one is gone', 'Gone', 'A'],
  ])('loads %s', async (_, stored, loaded) => {
    native.presets.set('B', presetText('b1', 'b2'));
    native.presets.set('A', presetText('a1'));
    await start({ kivo_nt_active: stored });
    expect(state().presetList).toEqual(['A', 'B']);
    expect(state().activePreset).toBe(loaded);
    expect(state().groups[0].name).toBe(`${loaded.toLowerCase()}1`);
    expect(storage.read('kivo_nt_active')).toBe(loaded);
  });

  it('migrates legacy presets to files and removes their keys', async () => {
    await start({
      kivo_nt_data_A: presetText('from A'),
      kivo_nt_data_B: presetText('from B'),
      kivo_nt_data_C: '',
      kivo_nt_presets: '["A","B"]',
      kivo_nt_active: 'B',
    });
    expect([...native.presets.keys()].sort()).toEqual(['A', 'B']);
    expect(native.presets.get('A')).toBe(presetText('from A'));
    expect(state().groups.map((g) => g.name)).toEqual(['from B']);
    expect(storage.keys().sort()).toEqual(['kivo_nt_active']);
  });

  it('keeps a legacy preset whose file could not be written', async () => {
    let calls = 0;
    const save = native.savePreset;
    native.savePreset = async (name, data) => {
      if (++calls === 2) throw new Error('Failed to write preset: No space left on device');
      return save(name, data);
    };
    await start({ kivo_nt_data_A: presetText('a'), kivo_nt_data_B: presetText('b'), kivo_nt_presets: 'x' });
    expect([...native.presets.keys()]).toEqual(['A']);
    expect(storage.read('kivo_nt_data_A')).toBeNull();
    expect(storage.read('kivo_nt_data_B')).toBe(presetText('b'));
    expect(storage.read('kivo_nt_presets')).toBe('x');
  });

  it('a failed listing writes nothing, migrates nothing and saves nothing', async () => {
    native.failing.listPresets = 'Failed to read presets dir: Permission denied';
    await start({ kivo_nt_data_A: presetText('a') });
    expect(state().presetsError).toEqual({ detail: 'Failed to read presets dir: Permission denied' });
    expect(state().connected).toBe(false);
    expect(state().initialLoadDone).toBe(false);
    state().addGroup();
    await settle();
    expect(native.callsOf('savePreset')).toEqual([]);
    expect(storage.read('kivo_nt_data_A')).toBe(presetText('a'));
  });

  it('a preset that cannot be read starts empty and is never overwritten by automatic saves', async () => {
    native.presets.set('A', '{"not":"a list"}');
    await start();
    expect(state().groups).toEqual([]);
    expect(state().autosaveError).toMatchObject({ key: 'loadFailed', vars: { name: 'A' } });
    expect(state().notSaving).toBe('A');
    state().addGroup();
    await settle();
    expect(native.presets.get('A')).toBe('{"not":"a list"}');
    // Saved on purpose as a new preset, the groups are kept and saving resumes there.
    expect(await state().savePreset('Mine')).toBeNull();
    expect(state().notSaving).toBeNull();
    state().addGroup();
    await settle();
    expect(native.presets.get('Mine')).toBe(serializePreset(state().groups));
  });
});

describe('automatic save', () => {
  it('writes the groups 500 ms after the last change, in stored form, but never an empty list', async () => {
    native.presets.set('A', presetText('a'));
    await start();
    state().editName(state().groups[0].id, 'x');
    await vi.advanceTimersByTimeAsync(300);
    state().setBatch(state().groups[0].id, true);
    await vi.advanceTimersByTimeAsync(300);
    expect(native.callsOf('savePreset')).toEqual([]);
    await settle();
    expect(native.callsOf('savePreset')).toEqual([
      ['A', '[{"name":"x","hk":"","batch":true,"collapsed":false,"enabled":true,"sel":{},"showGroup":false}]'],
    ]);
    state().delGroup(state().groups[0].id);
    await vi.advanceTimersByTimeAsync(1600);
    state().delGroup(state().groups[0].id);
    expect(state().groups).toEqual([]);
    await settle();
    expect(native.callsOf('savePreset')).toHaveLength(1);
  });

  it('a pending save is written under the old name before another preset loads', async () => {
    native.presets.set('A', presetText('a'));
    native.presets.set('B', presetText('b'));
    await start({ kivo_nt_active: 'A' });
    state().editName(state().groups[0].id, 'changed');
    expect(await state().loadPreset('B')).toBeNull();
    expect(native.presets.get('A')).toBe(presetText('changed'));
    await settle();
    expect(native.presets.get('B')).toBe(presetText('b'));
    expect(state().groups.map((g) => g.name)).toEqual(['b']);
  });

  it('tells when an automatic save fails', async () => {
    native.presets.set('A', presetText('a'));
    await start();
    native.failing.savePreset = 'Failed to write preset: Read-only file system';
    state().addGroup();
    await settle();
    expect(state().autosaveError).toEqual({ key: 'saveFailed', vars: { name: 'A' }, detail: 'Failed to write preset: Read-only file system' });
  });
});

describe('preset operations', () => {
  beforeEach(async () => {
    native.presets.set('A', presetText('a'));
    native.presets.set('B', presetText('b'));
    native.presets.set('C', presetText('c'));
    await start({ kivo_nt_active: 'A' });
  });

  it('each failure leaves the panel and every preset as they were', async () => {
    const before = new Map(native.presets);
    const snapshot = () => ({ g: state().groups, l: state().presetList, a: state().activePreset });
    const was = snapshot();
    const cases: [keyof FakeNative & string, () => Promise<string | null>][] = [
      ['savePreset', () => state().savePreset('New')],
      ['loadPreset', () => state().loadPreset('B')],
      ['deletePreset', () => state().deletePreset('A')],
      ['renamePreset', () => state().renamePreset('A', 'Z')],
    ];
    for (const [cmd, run] of cases) {
      native.failing[cmd as 'savePreset'] = `${cmd} refused`;
      expect(await run()).toBe(`${cmd} refused`);
      delete native.failing[cmd as 'savePreset'];
    }
    expect(snapshot()).toEqual(was);
    await settle();
    expect(native.presets).toEqual(before);
  });

  it('a rename onto an existing name reports it and keeps both presets', async () => {
    expect(await state().renamePreset('A', 'B')).toBe("Preset 'B' already exists");
    expect(native.presets.get('B')).toBe(presetText('b'));
    expect(state().activePreset).toBe('A');
  });

  it('a preset that is not a list does not load', async () => {
    native.presets.set('Bad', '{"x":1}');
    expect(await state().loadPreset('Bad')).toMatch(/^Preset 'Bad' is not a list of groups/);
    expect(state().groups.map((g) => g.name)).toEqual(['a']);
  });

  it('saves under a new name, sorted into the list, and makes it active', async () => {
    expect(await state().savePreset('AA')).toBeNull();
    expect(state().presetList).toEqual(['A', 'AA', 'B', 'C']);
    expect(state().activePreset).toBe('AA');
    expect(storage.read('kivo_nt_active')).toBe('AA');
    expect(native.presets.get('AA')).toBe(native.presets.get('A'));
  });

  it('renaming the active preset moves the automatic save to the new name', async () => {
    expect(await state().renamePreset('A', '0')).toBeNull();
    expect(state().presetList).toEqual(['0', 'B', 'C']);
    expect(state().activePreset).toBe('0');
    state().addGroup();
    await settle();
    expect(native.presets.has('A')).toBe(false);
    expect(JSON.parse(native.presets.get('0')!)).toHaveLength(2);
  });

  it('deleting the active preset loads the next before saving resumes', async () => {
    state().editName(state().groups[0].id, 'edited');
    expect(await state().deletePreset('A')).toBeNull();
    expect(native.presets.has('A')).toBe(false);
    expect(state().activePreset).toBe('B');
    expect(state().groups.map((g) => g.name)).toEqual(['b']);
    await settle();
    expect(native.presets.get('B')).toBe(presetText('b'));
    expect(native.presets.get('C')).toBe(presetText('c'));
  });

  it('when the next preset cannot be loaded, the shown groups are written nowhere', async () => {
    native.presets.set('B', 'garbage');
    expect(await state().deletePreset('A')).toMatch(/could not be loaded/);
    expect(state().activePreset).toBe('B');
    expect(state().notSaving).toBe('B');
    state().addGroup();
    await settle();
    expect(native.presets.get('B')).toBe('garbage');
  });

  it('deleting the last preset leaves "Preset 01" active with no groups', async () => {
    await state().deletePreset('B');
    await state().deletePreset('C');
    await state().deletePreset('A');
    expect(state().presetList).toEqual([]);
    expect(state().activePreset).toBe('Preset 01');
    expect(state().groups).toEqual([]);
    await settle();
    expect(native.presets.size).toBe(0);
    // A group added then is written to "Preset 01", which the menu then lists.
    state().addGroup();
    await settle();
    expect([...native.presets.keys()]).toEqual(['Preset 01']);
    expect(state().presetList).toEqual(['Preset 01']);
  });

  it('a non-active preset leaves the groups alone', async () => {
    expect(await state().deletePreset('C')).toBeNull();
    expect(state().presetList).toEqual(['A', 'B']);
    expect(state().activePreset).toBe('A');
  });
});

describe('groups', () => {
  beforeEach(async () => {
    native.presets.set('A', '[]');
    await start();
  });

  it('names a new group after the count of groups, not the ids', () => {
    state().addGroup();
    state().addGroup();
    state().addGroup();
    const second = state().groups[1].id;
    state().delGroup(second);
    vi.advanceTimersByTime(1500);
    state().delGroup(second);
    state().addGroup();
    expect(state().groups.map((g) => g.name)).toEqual(['Group 1', 'Group 3', 'Group 3']);
  });

  it('deletes on a click between 1.5 s and 3 s after the first, never before, and forgets after 3 s', () => {
    state().addGroup();
    const id = state().groups[0].id;
    state().delGroup(id);
    expect(state().deleteConfirmGroupId).toBe(id);
    vi.advanceTimersByTime(1000);
    state().delGroup(id);
    expect(state().groups).toHaveLength(1);
    vi.advanceTimersByTime(600);
    expect(state().armedDeleteGroupIds).toEqual([id]);
    vi.advanceTimersByTime(1500);
    expect(state().deleteConfirmGroupId).toBeNull();
    state().delGroup(id);
    vi.advanceTimersByTime(2000);
    state().delGroup(id);
    expect(state().groups).toEqual([]);
  });

  it('switches the selected nodes of every level in level order, batch or not', async () => {
    state().addGroup();
    const id = state().groups[0].id;
    state().toggleSelection(id, 'timeline', 1);
    state().toggleSelection(id, 'clip', 3);
    state().toggleSelection(id, 'clip', 1);
    state().toggleSelection(id, 'group_pre', 2);
    state().toggleEnabled(id, false);
    state().setBatch(id, true);
    state().toggleEnabled(id, true);
    const pairs = [['group_pre', '2'], ['clip', '3'], ['clip', '1'], ['timeline', '1']];
    expect(native.callsOf('toggleNodes')).toEqual([[pairs, false, false], [pairs, true, true]]);
    expect(state().groups[0].enabled).toBe(true);
    // group_pre is hidden without the tree mode and not counted, but switched.
    const { selectedCount } = await import('../lib/groupModel');
    expect(selectedCount(state().groups[0])).toBe(3);
  });

  it('flips a group without nodes without sending anything, also when the command fails', async () => {
    state().addGroup();
    state().toggleEnabled(state().groups[0].id, false);
    expect(native.callsOf('toggleNodes')).toEqual([]);
    expect(state().groups[0].enabled).toBe(false);
    native.failing.toggleNodes = 'Resolve not running';
    state().toggleSelection(state().groups[0].id, 'clip', 1);
    state().toggleEnabled(state().groups[0].id, true);
    await vi.advanceTimersByTimeAsync(0);
    expect(state().groups[0].enabled).toBe(true);
  });

  it('removes a selection that was picked twice and the level with it', () => {
    state().addGroup();
    const id = state().groups[0].id;
    state().toggleSelection(id, 'clip', 4);
    state().toggleSelection(id, 'clip', 4);
    expect(state().groups[0].sel).toEqual({});
  });

  it('syncs every change at once with the five fields, ids as text', async () => {
    state().addGroup();
    state().setHotkey(state().groups[0].id, 'Ctrl+1');
    await vi.advanceTimersByTimeAsync(0);
    const last = native.callsOf('syncGroups').slice(-1)[0][0] as NodeGroup[];
    expect(last).toHaveLength(1);
    expect(last[0].hk).toBe('Ctrl+1');
  });

  it('a "groups-changed" event updates the group of that id and sends nothing to Resolve', () => {
    state().addGroup();
    state().addGroup();
    const id = state().groups[1].id;
    state().applyGroupsChanged({ id: String(id), enabled: false });
    expect(state().groups.map((g) => g.enabled)).toEqual([true, false]);
    expect(native.callsOf('toggleNodes')).toEqual([]);
  });
});

describe('node query', () => {
  it('applies only the newest reply and marks a failure as not connected', async () => {
    await start();
    native.nodes = { clip: [[1, 'Old']] };
    const first = state().queryNodes();
    native.nodes = { clip: [[1, ''], [2, 'Key']], timeline: [], group_pre: [[1, 'Pre']] };
    const second = state().queryNodes();
    await Promise.all([first, second]);
    expect(state().nodes).toEqual({ group_pre: [{ idx: 1, name: 'Pre' }], clip: [{ idx: 1, name: '' }, { idx: 2, name: 'Key' }] });
    native.failing.queryNodes = 'Resolve not running';
    await state().queryNodes();
    expect(state().nodes).toEqual({});
    expect(state().connected).toBe(false);
  });
});

describe('conflicts', () => {
  it('keeps one reply per distinct hotkey and leaves failed checks out', async () => {
    native.conflicts = { 'Cmd+1': ['sessionMemoriesLoadA'] };
    native.presets.set(
      'A',
      serializePreset([group({ hk: 'Cmd+1' }), group({ hk: 'Cmd+1' }), group({ hk: 'Ctrl+Shift+F1' })]),
    );
    await start();
    await vi.advanceTimersByTimeAsync(0);
    expect(Object.keys(state().conflictMap).sort()).toEqual(['Cmd+1', 'Ctrl+Shift+F1']);
    expect(state().conflictMap['Cmd+1'].conflict).toBe(true);
    expect(native.callsOf('checkConflict')).toHaveLength(2);
    native.failing.checkConflict = 'boom';
    state().setHotkey(state().groups[2].id, 'Ctrl+2');
    await vi.advanceTimersByTimeAsync(0);
    expect(state().conflictMap).toEqual({});
  });
});
