import { describe, expect, it } from 'vitest';
import { discovered, managed } from '../lib/testRecords';
import { canDragOut, dragPaths } from './dragPaths';

const stills = managed('grades', {
  pluginType: 'PowerGrade',
  installFolder: '/R/PG/grades',
  installedFiles: ['Teal_en.drx', 'Teal_zh.drx', 'kivo_zh_Warm.drx', 'readme.txt', '/abs/Other.DRX'],
});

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
    expect(canDragOut(discovered('/R/LUT/a.cube', '/R/LUT'))).toBe(false);
    expect(dragPaths(discovered('/R/PG/a.drx', '/R/PG'), null)).toEqual(['/R/PG/a.drx']);
  });
});
