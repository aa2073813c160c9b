// Which dropped file goes where: every recognised add-on file into its
// kind's install folder, a dropped folder kept whole (one folder per kind
// when it mixes kinds).
import { joinPath, kindForFileName, kindTargetFolder, KIND_LABELS, type InstallKind } from '@/domain/installs';
import { readDirectory } from '@/shared/bridge';

export interface CopyPair {
  source: string;
  target: string;
}
export interface DropPlan {
  pairs: CopyPair[];
  summary: string;
  types: InstallKind[];
}
export type DropRoots = Partial<Record<'dctl' | 'lut' | 'powergrade', string | null>>;
export interface ListedFile {
  path: string;
  relPath: string;
}

const MAX_DEPTH = 15;
const nameOf = (p: string) => p.replace(/[\\/]+$/, '').split(/[\\/]/).pop() ?? p;

export function targetRootFor(kind: InstallKind, root: string): string {
  return kind === 'dctl' ? kindTargetFolder(root, 'dctl') : root;
}

const rootOf = (roots: DropRoots, kind: InstallKind) => (kind === 'scripts' ? '' : (roots[kind] ?? ''));

export function planDroppedFile(path: string, roots: DropRoots): DropPlan | null {
  const kind = kindForFileName(nameOf(path));
  const root = kind && rootOf(roots, kind);
  if (!kind || !root) return null;
  return { pairs: [{ source: path, target: joinPath(targetRootFor(kind, root), nameOf(path)) }], summary: nameOf(path), types: [kind] };
}

export function planDroppedFolder(folderName: string, files: readonly ListedFile[], roots: DropRoots): DropPlan | null {
  const byKind = new Map<InstallKind, ListedFile[]>();
  for (const f of files) {
    const kind = kindForFileName(nameOf(f.path));
    if (kind) byKind.set(kind, [...(byKind.get(kind) ?? []), f]);
  }
  if (byKind.size === 0) return null;
  const pairs: CopyPair[] = [];
  const single = byKind.size === 1;
  for (const [kind, list] of byKind) {
    const root = rootOf(roots, kind);
    if (!root) continue;
    const folder = single ? folderName : `${folderName} (${KIND_LABELS[kind]})`;
    const base = joinPath(targetRootFor(kind, root), folder);
    for (const f of list) pairs.push({ source: f.path, target: `${base}/${f.relPath}` });
  }
  if (single && pairs.length === 0) return null;
  return { pairs, summary: folderName, types: [...byKind.keys()] };
}

/** Depth-first listing below a dropped folder; links are skipped, unreadable folders give nothing. */
export async function listFilesRecursive(folder: string, list = readDirectory): Promise<ListedFile[]> {
  const out: ListedFile[] = [];
  const walk = async (dir: string, rel: string, depth: number) => {
    if (depth > MAX_DEPTH) return;
    let entries;
    try {
      entries = await list(dir);
    } catch {
      return;
    }
    for (const e of entries) {
      if (e.is_symlink) continue;
      const relPath = rel ? `${rel}/${e.name}` : e.name;
      if (e.is_dir) await walk(e.path, relPath, depth + 1);
      else out.push({ path: e.path, relPath });
    }
  };
  await walk(folder, '', 0);
  return out;
}

const SINGLE_FILE = /\.(cube|dctl|dctle|drx|lua|py|py3|png|xmp)$/i;

export async function planDrop(paths: readonly string[], roots: DropRoots, list = readDirectory): Promise<DropPlan | null> {
  const plans: DropPlan[] = [];
  for (const path of paths) {
    if (SINGLE_FILE.test(nameOf(path))) {
      const plan = planDroppedFile(path, roots);
      if (plan) plans.push(plan);
      continue;
    }
    const files = await listFilesRecursive(path, list);
    const plan = files.length ? planDroppedFolder(nameOf(path), files, roots) : null;
    if (plan) plans.push(plan);
  }
  if (!plans.length) return null;
  const seen = new Set<string>();
  const pairs: CopyPair[] = [];
  for (const pair of plans.flatMap((p) => p.pairs)) {
    if (seen.has(pair.source)) continue;
    seen.add(pair.source);
    pairs.push(pair);
  }
  return { pairs, summary: plans.map((p) => p.summary).join(', '), types: [...new Set(plans.flatMap((p) => p.types))] };
}
