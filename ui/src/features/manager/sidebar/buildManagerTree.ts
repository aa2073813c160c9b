// The sidebar's tree: discovered files grouped by kind, install root and
// folder, with the folders the last scan saw added as empty nodes.
import { INSTALL_KINDS, type InstallationRecord, type InstallKind } from '@/domain/installs';
import { lowerName } from '../lib/managerView';

export interface FolderNode {
  dirName: string;
  dirPath: string;
  files: InstallationRecord[];
  children: FolderNode[];
  totalCount: number;
}

export interface TypeGroup {
  type: string;
  typeLabel: string;
  icon: string;
  roots: FolderNode[];
  totalCount: number;
}

export interface ManagerTree {
  allCount: number;
  managed: InstallationRecord[];
  groups: TypeGroup[];
  managedCount: number;
}

export type ConfiguredRoots = Partial<Record<'dctl' | 'lut' | 'powergrade', string | null>>;

const LABELS: Record<string, string> = { dctl: 'ALL DCTL', lut: 'ALL LUT', powergrade: 'ALL PowerGrade', scripts: 'ALL Scripts' };
export const typeLabelOf = (type: string) => LABELS[type] ?? type.toUpperCase();

const trim = (p: string) => p.replace(/[\\/]+$/, '');
const parts = (p: string) => trim(p).split(/[\\/]+/);
const sepOf = (p: string): string => (p.includes('\\') && !p.includes('/') ? '\\' : '/');
const nameOf = (p: string) => {
  const t = trim(p);
  const i = Math.max(t.lastIndexOf('/'), t.lastIndexOf('\\'));
  return i < 0 ? t : t.slice(i + 1);
};
const parentOf = (p: string) => {
  const t = trim(p);
  const i = Math.max(t.lastIndexOf('/'), t.lastIndexOf('\\'));
  return i < 0 ? '' : t.slice(0, i);
};
/** Components of `path` below `base`, or null when it does not lie under it. */
function relativeParts(path: string, base: string): string[] | null {
  const b = parts(base);
  const p = parts(path);
  if (p.length < b.length || b.some((c, i) => c !== p[i])) return null;
  return p.slice(b.length);
}

const collator = new Intl.Collator();
const folder = (dirName: string, dirPath: string): FolderNode => ({ dirName, dirPath, files: [], children: [], totalCount: 0 });

function sortTree(nodes: FolderNode[]): void {
  nodes.sort((a, b) => collator.compare(a.dirName, b.dirName));
  for (const n of nodes) sortTree(n.children);
}

function commonFolder(paths: string[]): string {
  if (!paths.length) return '';
  let common = parts(paths[0]);
  for (const p of paths.slice(1)) {
    const c = parts(p);
    let i = 0;
    while (i < common.length && i < c.length && common[i] === c[i]) i += 1;
    common = common.slice(0, i);
  }
  return common.join(sepOf(paths[0]));
}

function buildRoot(root: string, records: InstallationRecord[]): FolderNode {
  const node = folder(nameOf(root) || root, root);
  node.totalCount = records.length;
  const sep = sepOf(root);
  const outside = records.some((r) => relativeParts(parentOf(r.installFolder), root) === null);
  const base = outside ? commonFolder(records.map((r) => parentOf(r.installFolder))) : root;
  // Folders by path: a root may hold thousands of them.
  const made = new Map<string, FolderNode>();
  for (const r of records) {
    const rel = relativeParts(parentOf(r.installFolder), base) ?? [];
    if (!rel.length) {
      node.files.push(r);
      continue;
    }
    let at = node;
    let path = trim(base);
    for (const name of rel) {
      path = `${path}${sep}${name}`;
      let child = made.get(path);
      if (!child) {
        child = folder(name, path);
        made.set(path, child);
        at.children.push(child);
      }
      child.totalCount += 1;
      at = child;
    }
    at.files.push(r);
  }
  return node;
}

/** Adds to the key's list in place: a copy at each record made 20,000 files cost minutes. */
function pushTo<K, V>(map: Map<K, V[]>, key: K, value: V): void {
  const list = map.get(key);
  if (list) list.push(value);
  else map.set(key, [value]);
}

function indexFolders(nodes: FolderNode[], into: Map<string, FolderNode>): void {
  for (const n of nodes) {
    into.set(trim(n.dirPath), n);
    indexFolders(n.children, into);
  }
}

export function buildManagerTree(
  records: readonly InstallationRecord[],
  scanned: Partial<Record<InstallKind, string[]>>,
  roots: ConfiguredRoots,
): ManagerTree {
  const managed = records.filter((r) => r.installStrategy !== 'discovered' && r.status !== 'removed');
  const seen = new Set<string>();
  const byKind = new Map<string, InstallationRecord[]>();
  for (const r of records) {
    if (r.installStrategy !== 'discovered' || r.status === 'removed' || seen.has(r.pluginId)) continue;
    seen.add(r.pluginId);
    pushTo(byKind, r.pluginType.toLowerCase(), r);
  }
  for (const kind of INSTALL_KINDS) if ((scanned[kind]?.length ?? 0) > 0 && !byKind.has(kind)) byKind.set(kind, []);

  const groups: TypeGroup[] = [];
  for (const [kind, list] of byKind) {
    const byRoot = new Map<string, InstallationRecord[]>();
    for (const r of list) pushTo(byRoot, r.installRoot, r);
    const tops = [...byRoot].map(([root, rs]) => buildRoot(root, rs));
    const index = new Map<string, FolderNode>();
    indexFolders(tops, index);
    const configured = (roots as Record<string, string | null | undefined>)[kind];
    const extra = [...(scanned[kind as InstallKind] ?? [])].sort((a, b) => a.length - b.length);
    for (const dir of extra) {
      const key = trim(dir);
      if (index.has(key)) continue;
      const parent = index.get(parentOf(key));
      const node = folder(nameOf(key), key);
      if (parent) parent.children.push(node);
      else if (configured && trim(configured) === parentOf(key)) tops.push(node);
      else continue;
      index.set(key, node);
    }
    sortTree(tops);
    if (!tops.length && !list.length) continue;
    groups.push({
      type: kind,
      typeLabel: typeLabelOf(kind),
      icon: kind in LABELS ? '' : '📁',
      roots: tops,
      totalCount: list.length,
    });
  }
  const order = (t: string) => {
    const i = (INSTALL_KINDS as readonly string[]).indexOf(t);
    return i < 0 ? INSTALL_KINDS.length : i;
  };
  groups.sort((a, b) => order(a.type) - order(b.type));
  return { allCount: records.length, managed, groups, managedCount: managed.length };
}

/** The tree narrowed to a search text: whole groups by label, folders by name or own file names. */
export function filterTree(groups: readonly TypeGroup[], search: string): TypeGroup[] {
  const text = search.trim().toLowerCase();
  if (!text) return [...groups];
  const keep = (node: FolderNode): FolderNode | null => {
    if (node.dirName.toLowerCase().includes(text) || node.files.some((f) => lowerName(f).includes(text))) return node;
    const children = node.children.map(keep).filter((n): n is FolderNode => !!n);
    if (!children.length) return null;
    return { ...node, files: [], children, totalCount: children.reduce((n, c) => n + c.totalCount, 0) };
  };
  const out: TypeGroup[] = [];
  for (const g of groups) {
    if (g.typeLabel.toLowerCase().includes(text) || g.type.toLowerCase().includes(text)) {
      out.push(g);
      continue;
    }
    const roots = g.roots.map(keep).filter((n): n is FolderNode => !!n);
    if (roots.length) out.push({ ...g, roots, totalCount: roots.reduce((n, r) => n + r.totalCount, 0) });
  }
  return out;
}
