// Small record builders for the Manager's tests.
import type { ManagerRecord } from './managerView';

export function discovered(path: string, root: string, extra: Partial<ManagerRecord> = {}): ManagerRecord {
  const name = path.split(/[\\/]/).pop() ?? path;
  const ext = name.split('.').pop()?.toLowerCase();
  const type = ext === 'cube' ? 'lut' : ext === 'drx' ? 'powergrade' : 'dctl';
  return {
    pluginId: `discovered:${path}`,
    pluginName: name,
    pluginType: type,
    version: '',
    hostApp: 'davinci-resolve',
    installedAt: '2025-03-07T10:00:00.000Z',
    installRoot: root,
    installFolder: path,
    kivoManagedFolder: '',
    installedFiles: [path],
    status: 'installed',
    installStrategy: 'discovered',
    ...extra,
  };
}

export function managed(id: string, extra: Partial<ManagerRecord> = {}): ManagerRecord {
  return {
    pluginId: id,
    pluginName: id,
    pluginType: 'DCTL',
    version: '1.0.0',
    hostApp: 'davinci-resolve',
    installedAt: '2025-01-01T00:00:00.000Z',
    installRoot: '/r/LUT/kivo',
    installFolder: `/r/LUT/kivo/${id}`,
    kivoManagedFolder: `/r/LUT/kivo/${id}`,
    installedFiles: ['a.dctl'],
    status: 'installed',
    installStrategy: 'copy-files',
    ...extra,
  };
}
