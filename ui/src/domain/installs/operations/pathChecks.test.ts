import { describe, expect, it } from 'vitest';
import type { InstallationRecord } from '../manifestModel';
import type { InstallPlaces } from './installPlaces';
import { buildUninstallPlan, foldersFromFiles, isStrictlyInside } from './pathChecks';

const places: InstallPlaces = { containers: ['C:\\R\\LUT', '/r'], shared: ['C:\\R\\LUT', 'C:\\R\\LUT\\DCTL', '/r'] };

const record = (fields: Partial<InstallationRecord>): InstallationRecord => ({
  pluginId: 'a', pluginName: 'A', pluginType: 'DCTL', version: '1', hostApp: 'davinci-resolve', installedAt: 't',
  installRoot: 'C:\\R\\LUT', installFolder: '', kivoManagedFolder: 'C:\\R\\LUT\\DCTL\\kivotek_A', installedFiles: [],
  status: 'installed', installStrategy: 'copy-files', ...fields,
});

describe('uninstall plan', () => {
  it.each<[string, Partial<InstallationRecord>, string | null]>([
    ['a file in another plugin folder', { installFolders: [{ type: 'dctl', path: 'C:\\R\\LUT\\DCTL\\kivotek_B' }], installedFiles: ['C:\\R\\LUT\\DCTL\\kivotek_A\\x.dctl'] },
      'Cannot uninstall: file C:\\R\\LUT\\DCTL\\kivotek_A\\x.dctl is outside KIVO-managed folder'],
    ['a path that climbs back in', { installFolders: [{ type: 'dctl', path: 'C:\\R\\LUT\\DCTL\\kivotek_A' }], installedFiles: ['C:\\R\\LUT\\DCTL\\kivotek_A\\..\\kivotek_A\\x.dctl'] },
      'Cannot uninstall: path traversal detected in C:\\R\\LUT\\DCTL\\kivotek_A\\..\\kivotek_A\\x.dctl'],
    ['a path that climbs out', { installFolders: [{ type: 'dctl', path: '/r/LUT/DCTL/kivotek_A' }], installedFiles: ['/r/LUT/DCTL/kivotek_A/../../x.dctl'] },
      'Cannot uninstall: file /r/LUT/DCTL/kivotek_A/../../x.dctl is outside KIVO-managed folder'],
    ['the folder itself', { installFolders: [{ type: 'dctl', path: '/r/k' }], installedFiles: ['/r/k/'] }, 'Cannot uninstall: file /r/k/ is outside KIVO-managed folder'],
    ['no managed folder', { kivoManagedFolder: '' }, 'Cannot uninstall: kivoManagedFolder is not set'],
    ['a legacy record inside its kivotek_ folder', { installedFiles: ['C:\\R\\LUT\\DCTL\\kivotek_A\\x.dctl'] }, null],
    ['a legacy record whose managed folder is the home folder', { kivoManagedFolder: '/home/u', installedFiles: ['/home/u/doc.txt'] },
      'Cannot uninstall: file /home/u/doc.txt is outside the install roots'],
    ['a marker outside the roots', { kivoManagedFolder: '/home/u', installFolders: [{ type: 'dctl', path: '/r/k' }], installedFiles: ['/r/k/x.dctl'] },
      'Cannot uninstall: file /home/u/kivo-installation.json is outside the install roots'],
  ])('%s', (_name, fields, problem) => {
    const plan = buildUninstallPlan(record(fields), places);
    if (problem) expect(plan).toBe(problem);
    else expect(plan).toMatchObject({ markerFile: 'C:\\R\\LUT\\DCTL\\kivotek_A\\kivo-installation.json', foldersToRemoveIfEmpty: ['C:\\R\\LUT\\DCTL\\kivotek_A'] });
  });

  it('derives the folders of a legacy record from its files', () => {
    expect(
      foldersFromFiles(record({ kivoManagedFolder: '/m', installedFiles: ['/r/kivotek_A/sub/x.dctl', '/r/plain/KIVO_y.cube', '/z.dctl'] })),
    ).toEqual(['/m', '/r/kivotek_A/sub', '/r/plain']);
  });

  it.each([
    ['/r/a/b', '/r/a', true],
    ['/r/ab', '/r/a', false],
    ['/r/a', '/r/a/', false],
    ['C:\\r\\a\\.\\b', 'C:\\r\\a', true],
  ])('%s inside %s: %s', (file, folder, inside) => expect(isStrictlyInside(file, folder)).toBe(inside));
});
