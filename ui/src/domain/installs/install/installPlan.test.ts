import { describe, expect, it } from 'vitest';
import { createDefaultManifest, withInstallRoot } from '../manifestDocument';
import type { InstallManifest } from '../manifestModel';
import { buildInstallPlan, listPackageFiles } from './installPlan';
import type { InstallPlan } from './installTypes';

function roots(set: Partial<Record<'dctl' | 'lut' | 'powergrade', string>>): InstallManifest {
  let doc = createDefaultManifest();
  for (const [kind, path] of Object.entries(set)) doc = withInstallRoot(doc, kind as 'dctl', path);
  return doc;
}
const plugin = { id: 'film', name: 'Film Look', version: '1.2' };
const windowsRoots = roots({ dctl: 'C:\\R\\LUT', lut: 'C:\\R\\LUT', powergrade: 'C:\\R\\PowerGrades' });

describe('buildInstallPlan', () => {
  it.each<[string, string[], string, InstallManifest, Partial<InstallPlan> | string]>([
    [
      'one language',
      ['EN/A.dctl', 'CN/A_cn.dctl', 'readme.txt'],
      'CN',
      roots({ dctl: 'C:\\R\\LUT' }),
      {
        pluginType: 'DCTL',
        language: 'CN',
        folders: [{ type: 'dctl', installFolder: 'C:\\R\\LUT\\DCTL\\kivotek_Film Look', files: [{ sourcePath: 'CN/A_cn.dctl', fileName: 'A_cn.dctl', lang: 'CN' }] }],
        languageFiles: { CN: ['C:\\R\\LUT\\DCTL\\kivotek_Film Look/A_cn.dctl'] },
      },
    ],
    [
      'all languages',
      ['EN/A.dctl', 'CN/A_cn.dctl', 'readme.txt'],
      'ALL',
      roots({ dctl: '/r/LUT' }),
      {
        folders: [
          {
            type: 'dctl',
            installFolder: '/r/LUT/DCTL/kivotek_Film Look',
            files: [
              { sourcePath: 'EN/A.dctl', fileName: 'A.dctl', lang: 'EN' },
              { sourcePath: 'CN/A_cn.dctl', fileName: 'A_cn.dctl', lang: 'CN' },
            ],
          },
        ],
        languageFiles: { EN: ['/r/LUT/DCTL/kivotek_Film Look/A.dctl'], CN: ['/r/LUT/DCTL/kivotek_Film Look/A_cn.dctl'] },
      },
    ],
    ['a language skips root files', ['A.dctl', 'cn/B.dctl'], 'CN', windowsRoots, { languageFiles: { CN: ['C:\\R\\LUT\\DCTL\\kivotek_Film Look/B.dctl'] } }],
    ['scripts only', ['a.lua', 'b.py3'], 'ALL', windowsRoots, 'Package contains no installable files (.dctle/.dctl/.drx/.cube/.lut)'],
    ['no powergrade root', ['x.drx', 'y.cube'], 'ALL', roots({ lut: 'C:\\R\\LUT' }), 'Install root for POWERGRADE is not configured. Please set it in Settings.'],
    [
      'kinds in order, first kind names the type',
      ['s.drx', 'l.LUT', 'd.DCTLE', 'x.cube'],
      'ALL',
      windowsRoots,
      {
        pluginType: 'DCTL',
        folders: [
          { type: 'dctl', installFolder: 'C:\\R\\LUT\\DCTL\\kivotek_Film Look', files: [{ sourcePath: 'd.DCTLE', fileName: 'd.DCTLE' }] },
          { type: 'lut', installFolder: 'C:\\R\\LUT\\kivotek_Film Look', files: [{ sourcePath: 'l.LUT', fileName: 'l.LUT' }, { sourcePath: 'x.cube', fileName: 'x.cube' }] },
          { type: 'powergrade', installFolder: 'C:\\R\\PowerGrades\\kivotek_Film Look', files: [{ sourcePath: 's.drx', fileName: 's.drx' }] },
        ],
        languageFiles: {},
      },
    ],
  ])('%s', (_name, files, language, manifest, expected) => {
    const plan = buildInstallPlan(files, language, manifest, plugin);
    if (typeof expected === 'string') expect(plan).toBe(expected);
    else expect(plan).toMatchObject(expected);
  });
});

describe('listPackageFiles', () => {
  it('walks every folder and leaves hidden files out', async () => {
    const tree: Record<string, { name: string; is_dir: boolean }[]> = {
      '/t': [{ name: 'A', is_dir: true }, { name: '.DS_Store', is_dir: false }, { name: 'r.cube', is_dir: false }],
      '/t/A': [{ name: '.hidden', is_dir: true }, { name: 'a.dctl', is_dir: false }],
      '/t/A/.hidden': [{ name: 'h.dctl', is_dir: false }],
    };
    const read = async (path: string) => tree[path].map((e) => ({ ...e, path: `${path}/${e.name}`, is_symlink: false, size: 1 }));
    expect(await listPackageFiles('/t', read)).toEqual(['A/.hidden/h.dctl', 'A/a.dctl', 'r.cube']);
  });
});
