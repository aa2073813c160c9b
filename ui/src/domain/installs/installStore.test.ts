import { beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '@/shared/bridge/fakeBridge';
import { useInstallStore } from './installStore';
import { installSyncChannel } from './installSync';
import type { ManifestAdapter, NativeRead } from './manifestAdapter';
import { parseManifestReply } from './manifestAdapter';
import { appendActivity, createDefaultManifest } from './manifestDocument';
import type { InstallManifest } from './manifestModel';
import { normalizeManifest } from './normalizeManifest';

const bridge = installFakeBridge();
const ROOTS = { dctl: 'C:\\R\\LUT', lut: 'C:\\R\\LUT', powergrade: 'C:\\R\\PowerGrades', ofx: 'C:\\O', scripts: 'C:\\S' };

/** An in-memory manifest file: every write replaces the text. */
function memoryAdapter(initial: unknown, recovered = false) {
  const writes: string[] = [];
  let text = initial === undefined ? null : JSON.stringify(initial);
  const adapter: ManifestAdapter = {
    readNative: async (): Promise<NativeRead> => ({ manifest: text === null ? null : JSON.parse(text), recovered }),
    read: async () => (text === null ? null : JSON.parse(text)),
    write: async (m) => {
      text = JSON.stringify(m);
      writes.push(text);
    },
    exists: async () => text !== null,
  };
  return { adapter, writes, text: () => text };
}

async function load(initial: unknown, recovered = false) {
  const mem = memoryAdapter(initial, recovered);
  useInstallStore.setState({ adapter: mem.adapter, manifestLoaded: false, manifestError: null });
  await useInstallStore.getState().loadManifest();
  return mem;
}

function withRoots(roots: Partial<Record<'dctl' | 'lut' | 'powergrade' | 'scripts', { path: string | null; status: string }>>) {
  const doc = createDefaultManifest() as unknown as { hostApps: { davinciResolve: { installRoots: Record<string, unknown> } } };
  Object.assign(doc.hostApps.davinciResolve.installRoots, roots);
  return doc;
}

beforeEach(() => {
  useInstallStore.setState({ manifest: createDefaultManifest() });
  vi.spyOn(console, 'log').mockImplementation(() => {});
  bridge.respond = (m) => (m.cmd === 'resolve_roots' ? ROOTS : null);
});

describe('loadManifest', () => {
  it('creates a default document, then sets the roots from the native answer', async () => {
    const mem = await load(undefined);
    expect(mem.writes).toHaveLength(2);
    const first = JSON.parse(mem.writes[0]) as InstallManifest;
    expect(first.activity.map((a) => [a.type, a.message])).toEqual([
      ['app_initialized', 'KIVO Manager initialized with default manifest'],
    ]);
    const s = useInstallStore.getState();
    expect(s.manifestLoaded).toBe(true);
    expect(s.manifestError).toBeNull();
    expect(s.manifest.hostApps.davinciResolve.enabled).toBe(true);
    expect(s.manifest.hostApps.davinciResolve.installRoots.dctl).toMatchObject({ path: 'C:\\R\\LUT', status: 'exists' });
    expect(s.manifest.hostApps.davinciResolve.installRoots.scripts.path).toBe('C:\\S');
    expect(s.managedRoot).toBe('C:\\R\\kivotek');
  });

  it('changes nothing when loading a document it wrote', async () => {
    const first = await load({ ...legacyDocument() });
    const text = first.text();
    const again = await load(JSON.parse(text!));
    expect(again.writes).toEqual([]);
    expect(JSON.stringify(useInstallStore.getState().manifest)).toBe(text);
  });

  it('falls back to the built-in roots when the native side cannot answer', async () => {
    bridge.respond = () => {
      throw new Error('no command');
    };
    await load(undefined);
    expect(useInstallStore.getState().manifest.hostApps.davinciResolve.installRoots.lut.path).toBe('/opt/resolve/LUT');
  });

  it('records a repair by the file store, also on a document without an activity list', async () => {
    const doc = createDefaultManifest() as Partial<InstallManifest>;
    delete doc.activity;
    const mem = await load(doc, true);
    const written = JSON.parse(mem.writes[0]) as InstallManifest;
    expect(written.activity[0]).toMatchObject({
      type: 'manifest_recovered',
      message: 'Manifest file was damaged and restored from the backup',
    });
  });

  it.each([
    [{ path: null, status: 'not_set' }, 'C:\\R\\LUT'],
    [{ path: 'D:\\old', status: 'missing' }, 'C:\\R\\LUT'],
    [{ path: '%APPDATA%\\x', status: 'exists' }, 'C:\\R\\LUT'],
    [{ path: 'D:\\mine', status: 'exists' }, 'D:\\mine'],
    [{ path: 'D:\\mine', status: 'writable' }, 'D:\\mine'],
  ])('migrates the lut root %j to %s', async (root, expected) => {
    await load(withRoots({ lut: root }));
    expect(useInstallStore.getState().manifest.hostApps.davinciResolve.installRoots.lut.path).toBe(expected);
  });

  it('keeps a root the user cleared when the change comes back from the other windows (no start-up defaults)', async () => {
    const mem = await load(undefined);
    await useInstallStore.getState().setInstallRoot('dctl', null);
    const written = mem.writes.length;
    installSyncChannel.onEvent(null);
    // Runs after the reload the event queued, whichever way it was started.
    await useInstallStore.getState().changeManifest((doc) => doc);
    expect(useInstallStore.getState().manifest.hostApps.davinciResolve.installRoots.dctl).toEqual({ path: null, status: 'not_set' });
    expect(mem.writes).toHaveLength(written);
  });

  it.each([
    ['C:\\R\\LUT\\DCTL', 'C:\\R\\LUT', 1],
    ['C:\\R\\LUT\\dctl\\', 'C:\\R\\LUT', 1],
    ['/home/u/LUT/DCTL', '/home/u/LUT', 1],
    ['\\DCTL', '\\DCTL', 0],
  ])('normalises the DCTL root %s to %s', async (path, expected, entries) => {
    await load(withRoots({ dctl: { path, status: 'exists' } }));
    const doc = useInstallStore.getState().manifest;
    expect(doc.hostApps.davinciResolve.installRoots.dctl.path).toBe(expected);
    expect(doc.activity.filter((a) => a.type === 'install_root_changed')).toHaveLength(entries);
  });

  it('counts files left under the old LUT/DCTL/DCTL layout', async () => {
    const doc = withRoots({ dctl: { path: 'C:\\R\\LUT\\DCTL', status: 'exists' } }) as unknown as InstallManifest;
    doc.installations = [
      record({ installedFiles: ['C:\\R\\LUT\\DCTL\\dctl\\a.dctl', 'C:/R/LUT/DCTL/DCTL/b.dctl', 'C:\\R\\LUT\\DCTL\\c.dctl'] }),
    ];
    await load(doc);
    const messages = useInstallStore.getState().manifest.activity.map((a) => a.message);
    expect(messages[0]).toBe(
      '2 file(s) still live under LUT/DCTL/DCTL from the old path contract — Remove the plugin (moves files to Trash) and reinstall to clean up',
    );
    expect(messages[1]).toBe(
      'DCTL install root normalized to the Resolve LUT folder: C:\\R\\LUT\\DCTL → C:\\R\\LUT (DCTL/ is appended at install time)',
    );
  });

  // An empty list names no folder either: the record is backfilled the same.
  it.each([['without installFolders', undefined], ['with installFolders []', []]])('backfills a record %s', async (_name, folders) => {
    const doc = legacyDocument();
    doc.installations = [{ ...doc.installations[0], installFolders: folders }];
    await load(doc);
    expect(useInstallStore.getState().manifest.installations[0].installFolders).toEqual([{ type: 'dctl', path: 'C:\\R\\LUT\\DCTL\\kivotek_X' }]);
  });

  it('backfills install folders of legacy records by their roots', async () => {
    await load(legacyDocument());
    const [a, b, c, d] = useInstallStore.getState().manifest.installations;
    expect(a.installFolders).toEqual([{ type: 'dctl', path: 'C:\\R\\LUT\\DCTL\\kivotek_X' }]);
    expect(b.installFolders).toEqual([
      { type: 'powergrade', path: 'C:\\R\\PowerGrades\\kivotek_Y' },
      { type: 'dctl', path: 'C:\\R\\LUT\\DCTL\\kivotek_Y' },
    ]);
    expect(c.installFolders).toBeUndefined(); // discovered records keep their shape
    expect(d.installFolders).toBeUndefined(); // nothing under a root
    // The new key sits in its written place.
    expect(Object.keys(a).indexOf('installFolders')).toBe(Object.keys(a).indexOf('installFolder') + 1);
  });

  it.each([
    [{ ...createDefaultManifest(), updatedAt: 5 }, 'Manifest must have a string updatedAt'],
    [{ ...createDefaultManifest(), schemaVersion: '1' }, 'Manifest must have a numeric schemaVersion'],
    [{ ...createDefaultManifest(), managerVersion: null }, 'Manifest must have a string managerVersion'],
    [{ ...createDefaultManifest(), createdAt: undefined }, 'Manifest must have a string createdAt'],
  ])('fails with the broken rule (%#)', async (doc, message) => {
    const before = useInstallStore.getState().manifest;
    const mem = await load(doc);
    const s = useInstallStore.getState();
    expect(s.manifestError).toBe(message);
    expect(s.manifestLoaded).toBe(true);
    expect(s.manifest).toBe(before);
    expect(mem.writes).toEqual([]);
  });

  // A field of the wrong type would load as an empty list, and the next
  // write would drop every record it held: it fails the load instead.
  it.each<[string, (d: Record<string, unknown>) => void, string]>([
    ['installations as an object', (d) => (d.installations = { 0: record() }), 'installations must be a list'],
    ['activity as a text', (d) => (d.activity = 'none'), 'activity must be a list'],
    ['hostApps as a list', (d) => (d.hostApps = []), 'hostApps must be an object'],
    ['installRoots as null', (d) => ((d.hostApps as { davinciResolve: Record<string, unknown> }).davinciResolve.installRoots = null), 'hostApps.davinciResolve.installRoots must be an object'],
    ['a root as a text', (d) => ((d.hostApps as { davinciResolve: { installRoots: Record<string, unknown> } }).davinciResolve.installRoots.lut = 'C:\\R'), 'hostApps.davinciResolve.installRoots.lut must be an object'],
    ['settings as a text', (d) => (d.settings = 'en'), 'settings must be an object'],
    ['installedFiles as a text', (d) => (d.installations = [record({ installedFiles: 'C:\\R\\a.dctl' as never })]), 'installations[0].installedFiles must be a list'],
    ['installFolders as an object', (d) => (d.installations = [record(), record({ installFolders: { type: 'dctl', path: 'C:\\R' } as never })]), 'installations[1].installFolders must be a list'],
    ['installedLanguageFiles as a list', (d) => (d.installations = [record({ installedLanguageFiles: ['a'] as never })]), 'installations[0].installedLanguageFiles must be an object'],
    ['originalInstallFolders as a text', (d) => (d.installations = [record({ originalInstallFolders: 'C:\\R' as never })]), 'installations[0].originalInstallFolders must be a list'],
    ['languageFileHashes as null', (d) => (d.installations = [record({ languageFileHashes: null as never })]), 'installations[0].languageFileHashes must be an object'],
  ])('fails to load a document with %s, and refuses changes', async (_name, damage, field) => {
    const doc = legacyDocument() as unknown as Record<string, unknown>;
    damage(doc);
    const mem = await load(doc);
    expect(useInstallStore.getState().manifestError).toBe(`Manifest field ${field}`);
    await expect(useInstallStore.getState().setLanguage('zh')).rejects.toThrow(/could not be loaded/);
    expect(mem.writes).toEqual([]);
  });

  it('refuses every change while the stored file could not be loaded, until a load succeeds', async () => {
    const mem = await load({ ...createDefaultManifest(), updatedAt: 5 });
    await expect(useInstallStore.getState().setInstallRoot('lut', '/x')).rejects.toThrow(
      'The install manifest could not be loaded (Manifest must have a string updatedAt); changes are refused until it loads',
    );
    await expect(useInstallStore.getState().setLanguage('zh')).rejects.toThrow(/could not be loaded/);
    expect(mem.writes).toEqual([]);

    await load(createDefaultManifest());
    await useInstallStore.getState().setLanguage('zh');
    expect(useInstallStore.getState().manifest.settings.language).toBe('zh');
  });

  it('refuses changes before the first load ends', async () => {
    useInstallStore.setState({ manifestLoaded: false, manifestError: null });
    await expect(useInstallStore.getState().setLanguage('zh')).rejects.toThrow(/not loaded yet/);
  });
});

describe('normalizeManifest', () => {
  const base = () => createDefaultManifest();
  it('keeps the journal of pending operations as written; a damaged entry fails the load', () => {
    const op = { id: 'op_1', kind: 'update', pluginId: 'p', startedAt: 't', paths: ['/a'], preexisting: [], backupId: 'b-1', drop: ['/b'] };
    const doc = { ...base(), pendingOperations: [op] };
    expect(normalizeManifest(JSON.parse(JSON.stringify(doc)))).toEqual(doc);
    expect('pendingOperations' in normalizeManifest(base())).toBe(false);
    expect(() => normalizeManifest({ ...doc, pendingOperations: [{ ...op, paths: '/a' }] })).toThrow('pendingOperations[0].paths must be a list');
    expect(() => normalizeManifest({ ...doc, pendingOperations: [{ ...op, kind: 'move' }] })).toThrow('is not a pending operation');
  });

  it.each([
    ['status disabled', { status: 'disabled' }, 'status', 'disabled'],
    ['status removed', { status: 'removed' }, 'status', 'removed'],
    ['unknown status', { status: 'broken' }, 'status', 'installed'],
    ['strategy copy-files', { installStrategy: 'copy-files' }, 'installStrategy', 'copy-files'],
    ['unknown strategy', { installStrategy: 'zip' }, 'installStrategy', 'mock-marker'],
    ['missing id', { pluginId: 3 }, 'pluginId', 'unknown'],
    ['hostApp', { hostApp: 'other' }, 'hostApp', 'davinci-resolve'],
    ['files', { installedFiles: ['a', 1, null, 'b'] }, 'installedFiles', ['a', 'b']],
    ['no files', { installedFiles: undefined }, 'installedFiles', []],
    ['folders', { installFolders: [{ type: 'lut', path: 'a' }, { type: 'ofx', path: 'b' }, { type: 'dctl', path: 1 }] }, 'installFolders', [{ type: 'lut', path: 'a' }]],
    ['language files', { installedLanguageFiles: { CN: ['a', 2], EN: 'x' } }, 'installedLanguageFiles', { CN: ['a'] }],
    ['no language files left', { installedLanguageFiles: { EN: 'x' } }, 'installedLanguageFiles', undefined],
    ['hashes', { languageFileHashes: { 'a.dctl': 'h', 'b.dctl': 3 } }, 'languageFileHashes', { 'a.dctl': 'h' }],
    ['empty hashes', { languageFileHashes: {} }, 'languageFileHashes', undefined],
    ['stray key', { extra: 1 }, 'extra', undefined],
  ])('record: %s', (_name, fields, key, expected) => {
    const doc = normalizeManifest({ ...base(), installations: [{ ...record(), ...fields }] });
    expect((doc.installations[0] as unknown as Record<string, unknown>)[key]).toEqual(expected);
  });

  it.each([
    ['uninstall_succeeded', 'uninstall_succeeded'],
    ['plugin_removed', 'plugin_removed'],
    ['something_else', 'catalog_refreshed'],
  ])('activity type %s stays %s', (type, expected) => {
    const doc = normalizeManifest({ ...base(), activity: [{ id: 'a', type, message: 'm', createdAt: 't' }] });
    expect(doc.activity[0].type).toBe(expected);
  });

  it('rebuilds settings and roots', () => {
    const doc = normalizeManifest({
      ...base(),
      settings: { language: 'fr', theme: 'dark' },
      hostApps: { davinciResolve: { enabled: 'yes', installRoots: { lut: { path: 3, status: 'odd' } } } },
    });
    expect(doc.settings).toEqual({ language: 'en' });
    expect(doc.hostApps.davinciResolve.enabled).toBe(false);
    expect(doc.hostApps.davinciResolve.installRoots.lut).toEqual({ path: null, status: 'not_set' });
    expect(doc.hostApps.davinciResolve.installRoots.scripts).toEqual({ path: null, status: 'not_set' });
  });
});

describe('activity and accessors', () => {
  it('keeps 300 entries, newest first', () => {
    let doc = createDefaultManifest();
    for (let i = 1; i <= 301; i++) doc = appendActivity(doc, 'install_started', `n${i}`);
    expect(doc.activity).toHaveLength(300);
    expect(doc.activity[0].message).toBe('n301');
    expect(doc.activity[doc.activity.length - 1].message).toBe('n2');
    expect(new Set(doc.activity.map((a) => a.id)).size).toBe(300);
  });

  it('answers from the current document', async () => {
    await load({
      ...createDefaultManifest(),
      installations: [record({ pluginId: 'a', version: '1.2' }), record({ pluginId: 'b', status: 'removed' })],
    });
    const s = useInstallStore.getState();
    expect(s.getInstalledVersion('a')).toBe('1.2');
    expect(s.isPluginInstalled('b')).toBe(false);
    expect(s.wasPluginInstalled('b')).toBe(true);
    expect(s.getInstallRoot('APP').path).toBe('C:\\R\\LUT');
    expect(s.getCatalogInstallStatus('a')).toEqual({ phase: 'idle' });
    await s.setInstallRoot('scripts', null);
    await useInstallStore.getState().setInstallRoot('lut', 'D:\\L');
    expect(useInstallStore.getState().getActivityLog().slice(-2).map((a) => a.message)).toEqual([
      'SCRIPTS install root was cleared',
      'LUT install root set to: D:\\L',
    ]);
  });
});

describe('parseManifestReply', () => {
  it.each([
    ['not json', 'Manifest read returned invalid JSON'],
    [JSON.stringify({ content: 5 }), 'Manifest read returned a malformed wrapper'],
    [JSON.stringify({ content: '[1]' }), 'Manifest read returned a non-object manifest'],
    [JSON.stringify([1]), 'Manifest read returned a non-object manifest'],
    [JSON.stringify({ content: '{bad' }), /JSON/],
  ])('%s fails', (reply, message) => {
    expect(() => parseManifestReply(reply)).toThrow(message);
  });

  it('reads the wrapper and a bare document', () => {
    expect(parseManifestReply(JSON.stringify({ content: '{"a":1}', recovered: 'true' }))).toEqual({ manifest: { a: 1 }, recovered: false });
    expect(parseManifestReply(JSON.stringify({ content: '{}', recovered: true })).recovered).toBe(true);
    expect(parseManifestReply('{"a":2}')).toEqual({ manifest: { a: 2 }, recovered: false });
  });
});

function record(fields: Record<string, unknown> = {}) {
  return {
    pluginId: 'p', pluginName: 'P', pluginType: 'DCTL', version: '1.0', hostApp: 'davinci-resolve', installedAt: 't',
    installRoot: 'C:\\R\\LUT', installFolder: '', kivoManagedFolder: '', installedFiles: [] as string[],
    status: 'installed', installStrategy: 'copy-files', ...fields,
  } as unknown as InstallManifest['installations'][number];
}

function legacyDocument() {
  const doc = withRoots({
    dctl: { path: 'C:\\R\\LUT', status: 'exists' },
    lut: { path: 'C:\\R\\LUT', status: 'exists' },
    powergrade: { path: 'C:\\R\\PowerGrades', status: 'exists' },
    scripts: { path: 'C:\\S', status: 'exists' },
  }) as unknown as InstallManifest;
  doc.installations = [
    record({ kivoManagedFolder: 'C:\\R\\LUT\\DCTL\\kivotek_X', installedFiles: ['C:\\R\\LUT\\DCTL\\kivotek_X\\a.dctl'] }),
    record({
      pluginId: 'y',
      installFolder: 'C:\\R\\PowerGrades\\kivotek_Y',
      installedFiles: ['C:\\R\\PowerGrades\\kivotek_Y\\a.drx', 'C:\\R\\LUT\\DCTL\\kivotek_Y\\b.dctl', 'C:\\R\\LUT\\DCTL\\kivotek_Y\\c.dctl'],
    }),
    record({ pluginId: 'z', installStrategy: 'discovered', installedFiles: ['C:\\R\\LUT\\z.cube'] }),
    record({ pluginId: 'w', installedFiles: ['D:\\elsewhere\\w.cube'] }),
  ];
  return doc;
}
