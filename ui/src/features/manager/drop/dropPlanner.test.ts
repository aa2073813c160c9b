import { describe, expect, it } from 'vitest';
import type { DirListingEntry } from '@/shared/bridge';
import { listFilesRecursive, planDrop, planDroppedFile, targetRootFor } from './dropPlanner';

const roots = { dctl: '/R/LUT', lut: '/R/LUT', powergrade: '/R/PG' };

/** A listing over a tree written as folder → names ("name/" is a folder, "@name" a link). */
function lister(tree: Record<string, string[]>) {
  return async (dir: string): Promise<DirListingEntry[]> => {
    const names = tree[dir];
    if (!names) throw new Error('unreadable');
    return names.map((n) => {
      const link = n.startsWith('@');
      const bare = n.replace(/^@/, '').replace(/\/$/, '');
      return { name: bare, path: `${dir}/${bare}`, is_dir: n.endsWith('/'), is_symlink: link, size: 1 };
    });
  };
}

describe('dropPlanner', () => {
  it.each([
    ['/R/LUT', '/R/LUT/DCTL'],
    ['/R/LUT/dctl', '/R/LUT/dctl'],
    ['C:\\R\\LUT', 'C:\\R\\LUT\\DCTL'],
  ])('DCTL target of %s', (root, target) => expect(targetRootFor('dctl', root)).toBe(target));

  it('a single file goes into its kind\'s root; no root or no kind gives no plan', () => {
    expect(planDroppedFile('/in/Look.CUBE', roots)).toEqual({ pairs: [{ source: '/in/Look.CUBE', target: '/R/LUT/Look.CUBE' }], summary: 'Look.CUBE', types: ['lut'] });
    expect(planDroppedFile('/in/a.drx', { lut: '/R/LUT' })).toBeNull();
    expect(planDroppedFile('/in/run.py', roots)).toBeNull();
  });

  it('a folder of one kind keeps its structure under the kind\'s target', async () => {
    const list = lister({ '/in/Grain': ['a.dctl', 'sub/', 'notes.txt'], '/in/Grain/sub': ['b.dctle'] });
    const plan = await planDrop(['/in/Grain'], roots, list);
    expect(plan).toEqual({
      pairs: [
        { source: '/in/Grain/a.dctl', target: '/R/LUT/DCTL/Grain/a.dctl' },
        { source: '/in/Grain/sub/b.dctle', target: '/R/LUT/DCTL/Grain/sub/b.dctle' },
      ],
      summary: 'Grain',
      types: ['dctl'],
    });
  });

  it('a mixed folder makes one labelled folder per kind; links are skipped; merged drops skip repeated sources', async () => {
    // The linked folder can be listed, so walking into it would show.
    const list = lister({ '/in/Pack': ['x.cube', 'y.drx', '@loop/', '@w.cube'], '/in/Pack/loop': ['z.cube'] });
    const plan = await planDrop(['/in/Pack', '/in/Pack/x.cube'], roots, list);
    expect(plan?.pairs.map((p) => p.target)).toEqual(['/R/LUT/Pack (LUT)/x.cube', '/R/PG/Pack (PowerGrade)/y.drx']);
    expect(plan?.summary).toBe('Pack, x.cube');
    expect(plan?.types).toEqual(['lut', 'powergrade']);
  });

  it.each([
    [['/in/photo.png'], {}],
    [['/in/texts'], { '/in/texts': ['a.txt', 'b.md'] }],
    [['/in/unreadable'], {}],
  ])('%s gives no plan', async (paths, tree) => {
    expect(await planDrop(paths, roots, lister(tree))).toBeNull();
  });

  it('stops 15 folders down', async () => {
    const tree: Record<string, string[]> = {};
    let dir = '/d';
    for (let i = 0; i <= 16; i++) {
      tree[dir] = [`f${i}.cube`, 'n/'];
      dir += '/n';
    }
    const files = await listFilesRecursive('/d', lister(tree));
    expect(files.length).toBe(16);
    expect(files.at(-1)?.relPath).toBe(`${'n/'.repeat(15)}f15.cube`);
  });
});
