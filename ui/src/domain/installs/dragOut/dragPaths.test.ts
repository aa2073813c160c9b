import { describe, expect, it } from 'vitest';
import type { InstallationRecord } from '../manifestModel';
import { canDragOut, dragPaths } from './dragPaths';

const record = (extra: Partial<InstallationRecord>): InstallationRecord => ({
  pluginId: 'grades',
  pluginName: 'grades',
  pluginType: 'PowerGrade',
  version: '1.0.0',
  hostApp: 'davinci-resolve',
  installedAt: '2025-01-01T00:00:00.000Z',
  installRoot: '/R/PG',
  installFolder: '/R/PG/grades',
  kivoManagedFolder: '/R/PG/grades',
  installedFiles: ['Teal_en.drx', 'Teal_zh.drx', 'kivo_zh_Warm.drx', 'readme.txt', '/abs/Other.DRX'],
  status: 'installed',
  installStrategy: 'copy-files',
  ...extra,
});
const stills = record({});
// A file the scan found: its record names the file itself.
const discovered = (path: string) => record({ pluginId: `discovered:${path}`, installFolder: path, installedFiles: [path], installStrategy: 'discovered' });

describe('drag-out paths', () => {
  it.each([
    [null, ['/R/PG/grades/Teal_en.drx', '/R/PG/grades/Teal_zh.drx', '/R/PG/grades/kivo_zh_Warm.drx', '/abs/Other.DRX']],
    ['ZHT', ['/R/PG/grades/Teal_zh.drx', '/R/PG/grades/kivo_zh_Warm.drx']],
    ['EN', ['/R/PG/grades/Teal_en.drx']],
    ['JA', ['/R/PG/grades/Teal_en.drx', '/R/PG/grades/Teal_zh.drx', '/R/PG/grades/kivo_zh_Warm.drx', '/abs/Other.DRX']],
  ])('language %s', (language, paths) => expect(dragPaths(stills, language)).toEqual(paths));

  it('prefers the language\'s own files, and drags nothing that is not an installed still', () => {
    expect(dragPaths({ ...stills, installedLanguageFiles: { EN: ['C:\\x\\a.drx', 'b.txt'] } }, 'EN')).toEqual(['C:\\x\\a.drx']);
    expect(canDragOut({ ...stills, status: 'disabled' })).toBe(false);
    expect(canDragOut(discovered('/R/LUT/a.cube'))).toBe(false);
    expect(canDragOut(undefined)).toBe(false);
    expect(dragPaths(discovered('/R/PG/a.drx'), null)).toEqual(['/R/PG/a.drx']);
  });
});
