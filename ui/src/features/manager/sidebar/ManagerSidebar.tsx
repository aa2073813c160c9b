// The Manager's left column: tip line, the folder tree by kind, the pinned
// entries and the counters.
import { useEffect, useMemo, useRef, useState, type DragEvent, type MouseEvent, type ReactNode } from 'react';
import { Clock, Lightbulb, Package, Star } from 'lucide-react';
import { useInstallStore, withInstalledFolders, type InstallationRecord } from '@/domain/installs';
import { t } from '@/shared/i18n';
import { ContextMenu, InlineNameInput, toast, type ContextMenuItem } from '@/shared/ui';
import { messageOf, tf } from '../lib/text';
import { useFavoriteStore } from '../tags/favoriteStore';
import { NAME_FIELD_LOOK } from '../components/nameFieldLook';
import { buildManagerTree, filterTree, type FolderNode, type TypeGroup } from './buildManagerTree';
import { FILE_DRAG_TYPE } from '../drop/useItemDrag';
import { copyFolderPath, createFolderUnder, openInFiles, renameFolder, trashFolder } from './folderActions';


const TIPS = ['mgr.tip1', 'mgr.tip2', 'mgr.tip3', 'mgr.tip4', 'mgr.tip5'];
const GROUP_TEXT: Record<string, string> = { dctl: 'manager.allDctl', lut: 'manager.allLut', powergrade: 'manager.allPowergrade' };

interface ManagerSidebarProps {
  records: readonly InstallationRecord[];
  selectedNode: string | null;
  onSelect: (node: string) => void;
  attentionCount: number;
  disabledCount: number;
  archiveCount: number;
  search: string;
}

type Edit = { mode: 'rename'; path: string; name: string } | { mode: 'create'; parent: string; kind: string } | null;
type Menu = { x: number; y: number; items: ContextMenuItem[] } | null;

const allPaths = (nodes: FolderNode[], out: string[] = []) => {
  for (const n of nodes) {
    out.push(n.dirPath);
    allPaths(n.children, out);
  }
  return out;
};

export function ManagerSidebar(p: ManagerSidebarProps) {
  const lastScan = useInstallStore((s) => s.scannedDirs);
  const roots = useInstallStore((s) => s.manifest.hostApps.davinciResolve.installRoots);
  const favoriteIds = useFavoriteStore((s) => s.favoriteIds);
  const configured = useMemo(() => ({ dctl: roots.dctl.path, lut: roots.lut.path, powergrade: roots.powergrade.path }), [roots]);
  // The plugins installed since the last scan show their folders too.
  const scannedDirs = useMemo(() => withInstalledFolders(lastScan, p.records, roots), [lastScan, p.records, roots]);
  const tree = useMemo(() => buildManagerTree(p.records, scannedDirs, configured), [p.records, scannedDirs, configured]);
  const searching = p.search.trim() !== '';
  const groups = useMemo(() => filterTree(tree.groups, p.search), [tree.groups, p.search]);

  const [openGroups, setOpenGroups] = useState<Set<string> | null>(null);
  const [openFolders, setOpenFolders] = useState<Set<string> | null>(null);
  const [edit, setEdit] = useState<Edit>(null);
  const [menu, setMenu] = useState<Menu>(null);
  const [dropTarget, setDropTarget] = useState<string | null>(null);
  const [tip, setTip] = useState(0);
  const scroller = useRef<HTMLDivElement>(null);

  // Everything present when first shown starts open: groups, and folders that hold only subfolders.
  const shownGroups = openGroups ?? new Set(tree.groups.map((g) => g.type));
  const shownFolders =
    openFolders ??
    new Set(
      tree.groups.flatMap((g) => {
        const out: string[] = [];
        const walk = (ns: FolderNode[]) => ns.forEach((n) => (n.files.length === 0 && n.children.length > 0 && out.push(n.dirPath), walk(n.children)));
        walk(g.roots);
        return out;
      }),
    );

  useEffect(() => {
    const id = setInterval(() => setTip((i) => (i + 1) % TIPS.length), 6000);
    return () => clearInterval(id);
  }, []);

  const favCount = useMemo(() => {
    const fav = new Set(favoriteIds);
    return p.records.filter((r) => fav.has(r.pluginId)).length;
  }, [p.records, favoriteIds]);

  /** Keeps the clicked entry where it was on screen after it opens. */
  const keepInPlace = (el: HTMLElement) => {
    const top = el.getBoundingClientRect().top;
    requestAnimationFrame(() => {
      const box = scroller.current;
      if (box) box.scrollTop += el.getBoundingClientRect().top - top;
    });
  };
  const toggle = (set: Set<string>, key: string, apply: (s: Set<string>) => void, open?: boolean) => {
    const next = new Set(set);
    if (open ?? !next.has(key)) next.add(key);
    else next.delete(key);
    apply(next);
  };

  const dropProps = (path: string) => ({
    onDragOver: (e: DragEvent) => {
      if (!e.dataTransfer.types.includes(FILE_DRAG_TYPE)) return;
      e.preventDefault();
      setDropTarget(path);
    },
    onDragLeave: () => setDropTarget((cur) => (cur === path ? null : cur)),
    onDrop: (e: DragEvent) => {
      const file = e.dataTransfer.getData(FILE_DRAG_TYPE);
      setDropTarget(null);
      if (!file) return;
      e.preventDefault();
      const name = path.replace(/[\\/]+$/, '').split(/[\\/]/).pop() ?? path;
      useInstallStore
        .getState()
        .moveFileToDir(file, path)
        .then(() => toast.success(tf('mgr.movedFileTo', { name })))
        .catch((error: unknown) => toast.error(messageOf(error) || t('mgr.moveFailed')));
    },
  });

  const groupMenu = (e: MouseEvent, g: TypeGroup) => {
    e.preventDefault();
    const root = (configured as Record<string, string | null>)[g.type] ?? null;
    setMenu({
      x: e.clientX,
      y: e.clientY,
      items: [
        { id: 'open', label: t('manager.openInFinder'), disabled: !root, onClick: () => void openInFiles(root) },
        {
          id: 'new',
          label: t('mgr.newFolder'),
          disabled: !root,
          onClick: () => {
            toggle(shownGroups, g.type, setOpenGroups, true);
            if (root) setEdit({ mode: 'create', parent: root, kind: g.type });
          },
        },
      ],
    });
  };
  const folderMenu = (e: MouseEvent, n: FolderNode, kind: string) => {
    e.preventDefault();
    e.stopPropagation();
    setMenu({
      x: e.clientX,
      y: e.clientY,
      items: [
        { id: 'reveal', label: t('mgr.reveal'), onClick: () => void openInFiles(n.dirPath) },
        { id: 'copy', label: t('mgr.copyPath'), onClick: () => void copyFolderPath(n.dirPath) },
        { id: 'rename', label: t('mgr.rename'), onClick: () => setEdit({ mode: 'rename', path: n.dirPath, name: n.dirName }) },
        {
          id: 'new',
          label: t('mgr.newFolder'),
          onClick: () => {
            toggle(shownFolders, n.dirPath, setOpenFolders, true);
            setEdit({ mode: 'create', parent: n.dirPath, kind });
          },
        },
        { id: 'trash', label: t('mgr.moveToTrash'), danger: true, onClick: () => trashFolder(n.dirName, n.dirPath, n.totalCount) },
      ],
    });
  };

  const createEditor = (parent: string, kind: string, depth: number) =>
    edit?.mode === 'create' && edit.parent === parent && edit.kind === kind ? (
      <div style={{ paddingLeft: 12 + depth * 12 }} className="py-0.5 pr-2">
        <InlineNameInput
          initial=""
          placeholder={t('mgr.newFolderName')}
          className={`w-full text-xs ${NAME_FIELD_LOOK}`}
          holdPointer
          onDone={(name) => {
            setEdit(null);
            if (name) void createFolderUnder(parent, name);
          }}
        />
      </div>
    ) : null;

  const folderRows = (nodes: FolderNode[], kind: string, depth: number): ReactNode =>
    nodes.map((n) => {
      const id = `dir:${kind}:${n.dirPath}`;
      const open = searching || shownFolders.has(n.dirPath);
      const hasKids = n.children.length > 0;
      return (
        <div key={n.dirPath}>
          <div
            role="treeitem"
            aria-selected={p.selectedNode === id}
            aria-expanded={hasKids ? open : undefined}
            data-folder={n.dirName}
            title={n.dirPath}
            style={{ paddingLeft: 8 + depth * 12 }}
            onClick={(e) => {
              p.onSelect(id);
              if (hasKids && !open) {
                toggle(shownFolders, n.dirPath, setOpenFolders, true);
                keepInPlace(e.currentTarget);
              }
            }}
            onContextMenu={(e) => folderMenu(e, n, kind)}
            {...dropProps(n.dirPath)}
            className={`flex h-7 cursor-pointer items-center gap-1 rounded-md pr-2 text-xs ${
              p.selectedNode === id ? 'bg-white/10 text-white' : 'text-neutral-400 hover:bg-white/5 hover:text-neutral-200'
            } ${dropTarget === n.dirPath ? 'ring-1 ring-amber-300/70' : ''}`}
          >
            <span
              className="w-3 shrink-0 text-[9px] text-neutral-500"
              onClick={(e) => {
                if (!hasKids) return;
                e.stopPropagation();
                toggle(shownFolders, n.dirPath, setOpenFolders);
              }}
            >
              {hasKids ? (open ? '▼' : '▶') : ''}
            </span>
            {edit?.mode === 'rename' && edit.path === n.dirPath ? (
              <InlineNameInput
                initial={n.dirName}
                placeholder={t('mgr.folderName')}
                className={`flex-1 text-xs ${NAME_FIELD_LOOK}`}
                holdPointer
                onDone={(name) => {
                  setEdit(null);
                  if (name) void renameFolder(n.dirPath, name);
                }}
              />
            ) : (
              <span className="min-w-0 flex-1 truncate">
                {n.dirName}
                {depth === 0 ? ` ${t('manager.dirSuffix').trim()}` : ''}
              </span>
            )}
            <span className="shrink-0 text-[10px] text-neutral-500 tabular-nums">{n.totalCount}</span>
          </div>
          {open && folderRows(n.children, kind, depth + 1)}
          {createEditor(n.dirPath, kind, depth + 1)}
        </div>
      );
    });

  const pinned = (node: string, icon: ReactNode, label: string, count?: number) => (
    <button
      type="button"
      data-pinned={node}
      aria-pressed={p.selectedNode === node}
      onClick={() => p.onSelect(node)}
      className={`flex h-8 w-full items-center gap-2 rounded-md px-2 text-left text-xs ${
        p.selectedNode === node ? 'bg-white/10 text-white' : 'text-neutral-300 hover:bg-white/5'
      }`}
    >
      <span aria-hidden className="text-neutral-400">{icon}</span>
      <span className="min-w-0 flex-1 truncate">{label}</span>
      {count !== undefined && <span className="text-[10px] text-neutral-500 tabular-nums">{count}</span>}
    </button>
  );

  const allCount = searching ? groups.reduce((n, g) => n + g.totalCount, 0) : tree.allCount;
  const counters: [number, string, string][] = [
    [tree.allCount, 'manager.installed', 'manager.totalInstalled'],
    [p.attentionCount, 'manager.issues', 'manager.needsAttention'],
    [p.disabledCount, 'manager.disabled', 'manager.disabled'],
    [p.archiveCount, 'manager.archive', 'manager.archivedPlaceholders'],
  ];

  return (
    <aside data-manager-sidebar className="flex h-full min-h-0 flex-col gap-2">
      <p data-tip className="flex h-8 shrink-0 gap-1.5 overflow-hidden px-1 text-[11px] leading-4 text-neutral-500">
        <Lightbulb className="mt-px h-3 w-3 shrink-0 text-amber-300/70" aria-hidden />
        <span>{t(TIPS[tip])}</span>
      </p>
      <div ref={scroller} role="tree" data-lenis-prevent className="min-h-0 flex-1 overflow-y-auto pr-1">
        <button
          type="button"
          data-pinned="all"
          onClick={() => p.onSelect('all')}
          className={`mb-1 flex h-8 w-full items-center gap-2 rounded-md px-2 text-left text-xs font-medium ${
            p.selectedNode === 'all' ? 'bg-white/10 text-white' : 'text-neutral-200 hover:bg-white/5'
          }`}
        >
          <span className="flex-1">{t('manager.allFiles')}</span>
          <span className="text-[10px] text-neutral-500 tabular-nums">{allCount}</span>
        </button>
        {groups.map((g) => {
          const id = `type:${g.type}`;
          const open = searching || shownGroups.has(g.type);
          return (
            <div key={g.type} className="mb-1">
              <div
                role="treeitem"
                aria-selected={p.selectedNode === id}
                aria-expanded={open}
                data-group={g.type}
                onClick={(e) => {
                  p.onSelect(id);
                  if (!open) {
                    toggle(shownGroups, g.type, setOpenGroups, true);
                    keepInPlace(e.currentTarget);
                  }
                }}
                onContextMenu={(e) => groupMenu(e, g)}
                {...dropProps((configured as Record<string, string | null>)[g.type] ?? '')}
                className={`flex h-8 cursor-pointer items-center gap-1.5 rounded-md px-2 text-xs font-semibold ${
                  p.selectedNode === id ? 'bg-white/10 text-white' : 'text-neutral-200 hover:bg-white/5'
                }`}
              >
                <span
                  className="w-3 text-[9px] text-neutral-500"
                  onClick={(e) => {
                    e.stopPropagation();
                    toggle(shownGroups, g.type, setOpenGroups);
                  }}
                >
                  {open ? '▼' : '▶'}
                </span>
                {g.icon && <span aria-hidden>{g.icon}</span>}
                <span className="min-w-0 flex-1 truncate">{GROUP_TEXT[g.type] ? t(GROUP_TEXT[g.type]) : g.typeLabel}</span>
                <span className="text-[10px] font-normal text-neutral-500 tabular-nums">{g.totalCount}</span>
              </div>
              {open && (g.roots.length ? folderRows(g.roots, g.type, 0) : <p className="py-1 pl-7 text-[11px] text-neutral-600">{t('mgr.noDirectories')}</p>)}
              {open && edit?.mode === 'create' && edit.kind === g.type && !allPaths(g.roots).includes(edit.parent) && createEditor(edit.parent, g.type, 0)}
            </div>
          );
        })}
      </div>
      <div className="shrink-0 border-t border-white/8 pt-2">
        {pinned('recent', <Clock className="h-3.5 w-3.5" />, t('manager.recent'))}
        {tree.managedCount > 0 && pinned('kivo', <Package className="h-3.5 w-3.5" />, t('manager.kivotekSeries'), tree.managedCount)}
        {pinned('favorites', <Star className="h-3.5 w-3.5 text-amber-300" />, t('manager.favorites'), favCount)}
      </div>
      <div className="grid shrink-0 grid-cols-4 gap-1 border-t border-white/8 pt-2">
        {counters.map(([value, label, tip]) => (
          <div key={label} title={t(tip)} data-counter={label} className="rounded-md bg-white/[0.03] px-1 py-1.5 text-center">
            <div className="text-sm font-semibold text-neutral-100 tabular-nums">{value}</div>
            <div className="truncate text-[10px] text-neutral-500">{t(label)}</div>
          </div>
        ))}
      </div>
      {menu && <ContextMenu items={menu.items} position={{ x: menu.x, y: menu.y }} onClose={() => setMenu(null)} />}
    </aside>
  );
}
