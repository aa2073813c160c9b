import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '@/shared/bridge/fakeBridge';
import { useInstallStore } from '../installStore';
import { createDefaultManifest, withInstallRoot } from '../manifestDocument';
import { disk, type Disk } from '../testing/diskCommands';

const bridge = installFakeBridge();
let d: Disk;

beforeEach(() => {
  d = disk();
  bridge.respond = (m) => d.answer(m) ?? null;
  vi.spyOn(console, 'log').mockImplementation(() => {});
  let doc = createDefaultManifest();
  doc = withInstallRoot(doc, 'lut', d.at('LUT'));
  useInstallStore.setState({
    manifest: doc, manifestLoaded: true, manifestError: null, isScanning: false, managedRoot: d.at('kivotek'),
    adapter: { read: async () => null, write: async () => undefined, exists: async () => true },
  });
});
afterEach(() => d.remove());

describe('moving a file onto a sidebar folder', () => {
  it.each<[string, string, string, string | null]>([
    // [the file, the folder dropped on, where it ends up, the refusal]
    ['LUT/Film2/x.cube', 'LUT/Film', 'LUT/Film2/x.cube', 'File "x.cube" already exists in target folder'],
    ['LUT/Other/x.cube', 'LUT/Film', 'LUT/Other/x.cube', 'File "x.cube" already exists in target folder'],
    ['LUT/Film/x.cube', 'LUT/Film', 'LUT/Film/x.cube', null],
    ['LUT/Film/x.cube', 'LUT/Film/', 'LUT/Film/x.cube', null],
    ['LUT/Other/y.cube', 'LUT/Film', 'LUT/Film/y.cube', null],
  ])('%s onto %s', async (file, folder, endsAt, refusal) => {
    d.put('LUT/Film/x.cube', 'in Film');
    d.put(file, 'dragged');
    const move = useInstallStore.getState().moveFileToDir(d.at(file), d.at(folder) + (folder.endsWith('/') ? '/' : ''));
    if (refusal) await expect(move).rejects.toThrow(refusal);
    else await move;
    expect(d.read(endsAt)).toBe('dragged');
    // Both files stay, each with its own content.
    if (file !== 'LUT/Film/x.cube') expect(d.read('LUT/Film/x.cube')).toBe('in Film');
  });

  it('never renames an install root or a kind folder', async () => {
    d.put('LUT/a.cube');
    await expect(useInstallStore.getState().renameDir(d.at('LUT'), d.at('LUT2'))).rejects.toThrow(`Folder "${d.at('LUT')}" is an install folder and cannot be renamed`);
    expect(d.exists('LUT/a.cube')).toBe(true);
  });
});
