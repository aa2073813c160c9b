// What the Manager's main area lists for a sidebar node, a search and the
// filters: the managed plugins as cards, the discovered files in groups, and
// the pages of 200 entries across the plugins and those groups.
import { isSameOrInside, parentFolder as parentOf, type InstallationRecord } from '@/domain/installs';

/** Discovered files may carry their size; nothing else writes it. */
export type ManagerRecord = InstallationRecord;

export type SortKey = 'name' | 'type' | 'size' | 'date';
export type TypeFilter = 'all' | 'dctl' | 'lut' | 'powergrade';
export type StatusFilter = 'all' | 'enabled' | 'disabled' | 'error';

export const PAGE_SIZE = 200;

export const isDiscovered = (r: InstallationRecord) => r.installStrategy === 'discovered';
export const isVisible = (r: InstallationRecord) => r.status !== 'removed';

// A record's name in lower case, worked out once per record object (records
// are replaced, never changed, so a new name is a new entry).
const lowerNames = new WeakMap<object, string>();
export function lowerName(r: Pick<InstallationRecord, 'pluginName'>): string {
  let name = lowerNames.get(r);
  if (name === undefined) {
    name = r.pluginName.toLowerCase();
    lowerNames.set(r, name);
  }
  return name;
}
export const hasError = (r: InstallationRecord) => r.status === 'failed' || !!r.lastError;

export interface NodeContent {
  plugins: ManagerRecord[];
  files: ManagerRecord[];
  /** The node lists nothing before any filter. */
  empty: boolean;
  /** One heading-less group (search, kivo, favourites, recent) or the two folder groups. */
  grouped: boolean;
  /** The folder files are counted against for "dir:" nodes. */
  baseFolder: string | null;
}

export interface ParsedNode {
  kind: 'all' | 'kivo' | 'favorites' | 'recent' | 'type' | 'dir' | 'none';
  type?: string;
  path?: string;
}

export function parseNode(node: string | null): ParsedNode {
  if (node === 'all' || node === 'kivo' || node === 'favorites' || node === 'recent') return { kind: node };
  if (node?.startsWith('type:')) return { kind: 'type', type: node.slice(5) };
  if (node?.startsWith('dir:')) {
    const rest = node.slice(4);
    const colon = rest.indexOf(':');
    if (colon > 0) return { kind: 'dir', type: rest.slice(0, colon), path: rest.slice(colon + 1) };
  }
  return { kind: 'none' };
}

const slashes = (p: string) => p.replace(/\\/g, '/').replace(/\/+$/, '');
const parentFolder = (p: string) => parentOf(p) ?? '';

/** Folder containment by whole components, either separator accepted ("LUT2" is not under "LUT"). */
export function inFolder(path: string, folder: string): boolean {
  return !!folder && isSameOrInside(slashes(path), slashes(folder));
}

const newestFirst = (a: InstallationRecord, b: InstallationRecord) =>
  (Date.parse(b.installedAt) || 0) - (Date.parse(a.installedAt) || 0);

/**
 * The records the Manager lists: a file that a plugin's record owns (a
 * language file installed straight into a root, which the scan also finds)
 * is that plugin's, not a discovered file of its own, so it is listed once
 * and can never be trashed behind its record's back. A removed record still
 * owns its files: they went to the Trash with it.
 */
export function listedRecords(records: readonly ManagerRecord[]): readonly ManagerRecord[] {
  const owned = new Set<string>();
  for (const r of records) if (!isDiscovered(r)) for (const file of r.installedFiles) owned.add(slashes(file));
  if (owned.size === 0) return records;
  const listed = records.filter((r) => !isDiscovered(r) || !r.installedFiles.some((file) => owned.has(slashes(file))));
  return listed.length === records.length ? records : listed;
}

/**
 * What trashing a folder of the tree moves: the listed records (so never a
 * file that a plugin's record owns) lying strictly inside it.
 */
export function recordsInFolder(records: readonly ManagerRecord[], folder: string): ManagerRecord[] {
  const base = slashes(folder);
  return listedRecords(records).filter(
    (r) => r.status !== 'removed' && inFolder(r.installFolder, base) && slashes(r.installFolder) !== base,
  );
}

/** The records a node or a search shows, before the type and status filters. */
export function nodeContent(
  records: readonly ManagerRecord[],
  node: string | null,
  search: string,
  favoriteIds: readonly string[],
): NodeContent {
  const live = records.filter(isVisible);
  const text = search.trim().toLowerCase();
  const result = (plugins: ManagerRecord[], files: ManagerRecord[], grouped = false, baseFolder: string | null = null) => ({
    plugins,
    files,
    empty: plugins.length === 0 && files.length === 0,
    grouped,
    baseFolder,
  });
  if (text) {
    const hits = live.filter((r) => lowerName(r).includes(text));
    return result(
      hits.filter((r) => !isDiscovered(r)),
      hits.filter(isDiscovered),
    );
  }
  const parsed = parseNode(node);
  switch (parsed.kind) {
    case 'all':
      return result([], live.filter(isDiscovered), true);
    case 'kivo':
      return result(live.filter((r) => !isDiscovered(r)), []);
    case 'favorites': {
      const fav = new Set(favoriteIds);
      const starred = live.filter((r) => fav.has(r.pluginId));
      return result(starred.filter((r) => !isDiscovered(r)), starred.filter(isDiscovered));
    }
    case 'recent':
      return result([], live.filter((r) => !isDiscovered(r)).sort(newestFirst));
    case 'type':
      return result([], live.filter((r) => isDiscovered(r) && r.pluginType.toLowerCase() === parsed.type), true);
    case 'dir': {
      const folder = parsed.path ?? '';
      const files = live.filter(
        (r) => isDiscovered(r) && r.pluginType.toLowerCase() === parsed.type && inFolder(parentFolder(r.installFolder), folder),
      );
      return result([], files, true, folder);
    }
    default:
      return result([], []);
  }
}

export function passesFilters(r: InstallationRecord, type: TypeFilter, status: StatusFilter): boolean {
  if (type !== 'all' && r.pluginType.toLowerCase() !== type) return false;
  if (status === 'enabled') return r.status === 'installed' && !r.lastError;
  if (status === 'disabled') return r.status === 'disabled';
  if (status === 'error') return hasError(r);
  return true;
}

/** The type and status filters pick among the file entries; a node's plugin cards are all shown. */
export function filterContent(content: NodeContent, type: TypeFilter, status: StatusFilter): { plugins: ManagerRecord[]; files: ManagerRecord[] } {
  return { plugins: content.plugins, files: content.files.filter((r) => passesFilters(r, type, status)) };
}

const collator = new Intl.Collator();

export function sortRecords<T extends ManagerRecord>(list: readonly T[], key: SortKey): T[] {
  const out = [...list];
  switch (key) {
    case 'name':
      return out.sort((a, b) => collator.compare(a.pluginName, b.pluginName));
    case 'type':
      return out.sort((a, b) => collator.compare(a.pluginType, b.pluginType));
    case 'size':
      return out.sort((a, b) => (b.fileSize ?? 0) - (a.fileSize ?? 0));
    case 'date':
      return out.sort(newestFirst);
  }
}

export interface FileGroup {
  id: 'direct' | 'nested' | 'flat';
  items: ManagerRecord[];
}

/** The plugins' cards, listed before the files and paged with them: a node may hold thousands. */
export interface PluginGroup {
  id: 'plugins';
  items: readonly ManagerRecord[];
}

/** Direct files of the base folder (or of each file's root) and files in its subfolders. */
export function groupFiles(files: readonly ManagerRecord[], grouped: boolean, baseFolder: string | null): FileGroup[] {
  if (!grouped) return [{ id: 'flat', items: [...files] }];
  const direct: ManagerRecord[] = [];
  const nested: ManagerRecord[] = [];
  for (const r of files) {
    const base = baseFolder ?? r.installRoot;
    const parent = parentFolder(r.installFolder);
    if (!base || !inFolder(parent, base) || slashes(parent) === slashes(base)) direct.push(r);
    else nested.push(r);
  }
  const groups: FileGroup[] = [{ id: 'direct', items: direct }];
  if (nested.length) groups.push({ id: 'nested', items: nested });
  return groups;
}

export type PageEntry =
  | { kind: 'heading'; group: FileGroup['id']; count: number; continued: boolean }
  | { kind: 'empty-direct' }
  | { kind: 'plugin'; record: ManagerRecord }
  | { kind: 'file'; record: ManagerRecord };

export interface PageView {
  page: number;
  pageCount: number;
  entries: PageEntry[];
}

/** One page of the groups' entries, headings before each file group's first item on the page. */
export function pageOf(groups: readonly (PluginGroup | FileGroup)[], requested: number): PageView {
  const total = groups.reduce((n, g) => n + g.items.length, 0);
  const pageCount = Math.max(1, Math.ceil(total / PAGE_SIZE));
  const page = Math.min(Math.max(1, Math.floor(requested) || 1), pageCount);
  const from = (page - 1) * PAGE_SIZE;
  const to = from + PAGE_SIZE;
  const entries: PageEntry[] = [];
  let offset = 0;
  for (const group of groups) {
    const start = offset;
    offset += group.items.length;
    if (group.id === 'flat' || group.id === 'plugins') {
      const kind = group.id === 'plugins' ? 'plugin' : 'file';
      for (const record of group.items.slice(Math.max(0, from - start), Math.max(0, to - start))) entries.push({ kind, record });
      continue;
    }
    if (group.items.length === 0) {
      if (group.id === 'direct' && page === 1) {
        entries.push({ kind: 'heading', group: group.id, count: 0, continued: false });
        entries.push({ kind: 'empty-direct' });
      }
      continue;
    }
    const slice = group.items.slice(Math.max(0, from - start), Math.max(0, to - start));
    if (!slice.length) continue;
    entries.push({ kind: 'heading', group: group.id, count: group.items.length, continued: start < from });
    for (const record of slice) entries.push({ kind: 'file', record });
  }
  return { page, pageCount, entries };
}

/** Page buttons: first, last and every page within two of the current, "..." across gaps. */
export function pageButtons(page: number, pageCount: number): (number | '...')[] {
  const out: (number | '...')[] = [];
  let last = 0;
  for (let p = 1; p <= pageCount; p += 1) {
    if (p !== 1 && p !== pageCount && Math.abs(p - page) > 2) continue;
    if (last && p - last > 1) out.push('...');
    out.push(p);
    last = p;
  }
  return out;
}

const EXT_LABELS: Record<string, string> = { cube: 'LUT', dctl: 'DCTL', dctle: 'DCTLE', drx: 'PG' };

/** The type shown for a file: by its extension, else the record's type (or "FILE"). */
export function fileTypeLabel(record: InstallationRecord, fallback = record.pluginType): string {
  const name = record.installFolder.split(/[\\/]/).pop() ?? '';
  const dot = name.lastIndexOf('.');
  if (dot <= 0 || dot === name.length - 1) return fallback || 'FILE';
  const ext = name.slice(dot + 1).toLowerCase();
  return EXT_LABELS[ext] ?? ext.toUpperCase();
}

export function formatSize(bytes: number | undefined): string {
  if (!bytes) return '—';
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1024 * 1024) return `${(bytes / 1024).toFixed(1)} KB`;
  return `${(bytes / (1024 * 1024)).toFixed(1)} MB`;
}

export function formatDate(iso: string | undefined): string {
  const time = iso ? Date.parse(iso) : NaN;
  if (Number.isNaN(time)) return '—';
  const d = new Date(time);
  const two = (n: number) => String(n).padStart(2, '0');
  return `${two(d.getMonth() + 1)}/${two(d.getDate())}/${d.getFullYear()}`;
}

export type StatusKey = 'enabled' | 'disabled' | 'error';
export function rowStatus(r: InstallationRecord): StatusKey {
  if (r.status === 'disabled') return 'disabled';
  if (hasError(r)) return 'error';
  return 'enabled';
}
