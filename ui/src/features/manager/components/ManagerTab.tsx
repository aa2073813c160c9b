// The Manager tab: what is installed in the grading application's folders,
// by sidebar node, search and filters, as cards or list rows in pages of 200.
import { useCallback, useEffect, useMemo, useRef, useState, type MouseEvent } from 'react';
import { AlertTriangle, FolderOpen } from 'lucide-react';
import { useInstallStore, type InstallationRecord } from '@/domain/installs';
import { t, useLang } from '@/shared/i18n';
import { Button, ConfirmDialog, ContextMenu, EmptyState, Spinner, toast } from '@/shared/ui';
import { loadColumnLayout, saveColumnLayout, type ColumnId } from '../lib/columnLayout';
import type { ItemSurface } from '../lib/itemActions';
import { filterContent, groupFiles, listedRecords, nodeContent, pageOf, sortRecords, type SortKey, type StatusFilter, type TypeFilter } from '../lib/managerView';
import { messageOf } from '../lib/text';
import { useConfirmStore } from '../stores/confirmStore';
import { useManagerViewStore } from '../stores/managerViewStore';
import { DropOverlay } from '../drop/DropOverlay';
import { useExternalDrop } from '../drop/useExternalDrop';
import { ManagerSidebar } from '../sidebar/ManagerSidebar';
import { useFavoriteStore } from '../tags/favoriteStore';
import { TagPicker } from '../tags/TagPicker';
import { useTagStore } from '../tags/tagStore';
import { ActionStrip } from './ActionStrip';
import { BatchStrip } from './BatchStrip';
import { itemMenu } from './itemMenu';
import type { ItemEnv } from './itemEnv';
import { MainArea } from './MainArea';
import { PageBar } from './PageBar';
import { SideStory } from './SideStory';
import { useShowNewInstalls } from './useShowNewInstalls';

const NO_RECORDS: InstallationRecord[] = [];

async function scanAndRefresh(): Promise<void> {
  const store = useInstallStore.getState();
  await store.scanInstallRoots();
  await store.refreshFromInstallRoots();
}

export function ManagerTab() {
  useLang();
  const loaded = useInstallStore((s) => s.manifestLoaded);
  const loadError = useInstallStore((s) => s.manifestError);
  const installations = useInstallStore((s) => s.manifest?.installations ?? NO_RECORDS);
  const records = useMemo(() => listedRecords(installations), [installations]);
  const { selectedNode, autoScanned, viewMode, setSelectedNode, setAutoScanned, setViewMode } = useManagerViewStore();
  const favoriteIds = useFavoriteStore((s) => s.favoriteIds);
  const toggleFavorite = useFavoriteStore((s) => s.toggleFavorite);

  const [search, setSearch] = useState('');
  const [sort, setSort] = useState<SortKey>('name');
  const [typeFilter, setTypeFilter] = useState<TypeFilter>('all');
  const [statusFilter, setStatusFilter] = useState<StatusFilter>('all');
  const [selected, setSelected] = useState<string[]>([]);
  const [multiSelect, setMultiSelect] = useState(false);
  const [page, setPage] = useState(1);
  const [highlights, setHighlights] = useState<string[]>([]);
  const [columns, setColumns] = useState<ColumnId[]>(loadColumnLayout);
  const [renamingId, setRenamingId] = useState<string | null>(null);
  const [refreshing, setRefreshing] = useState(false);
  const [menu, setMenu] = useState<{ x: number; y: number; record: InstallationRecord; surface: ItemSurface } | null>(null);
  const [tagPicker, setTagPicker] = useState<{ pluginId: string; anchor: DOMRect } | null>(null);
  const confirm = useConfirmStore((s) => s.request);
  const contentRef = useRef<HTMLDivElement>(null);
  const installRoots = useInstallStore((s) => s.manifest.hostApps.davinciResolve.installRoots);
  const dropRoots = useMemo(
    () => ({ dctl: installRoots.dctl.path, lut: installRoots.lut.path, powergrade: installRoots.powergrade.path }),
    [installRoots],
  );
  const drop = useExternalDrop(loaded && !loadError, contentRef, dropRoots, () => useInstallStore.getState().scanInstallRoots());
  const closeConfirm = useConfirmStore((s) => s.close);

  // Once per run, as soon as the manifest is in: find what was added by hand.
  useEffect(() => {
    if (!loaded || loadError || autoScanned) return;
    setAutoScanned(true);
    void scanAndRefresh().catch(() => undefined);
  }, [loaded, loadError, autoScanned, setAutoScanned]);

  useEffect(() => saveColumnLayout(columns), [columns]);
  useEffect(() => {
    if (!useTagStore.getState().loaded) useTagStore.getState().loadFromStorage();
  }, []);

  const favorites = useMemo(() => new Set(favoriteIds), [favoriteIds]);
  // Sorted once per list and sort key: the node, search and filters only pick
  // from it, keeping its order, so a keystroke never sorts thousands of files.
  const sorted = useMemo(() => sortRecords(records, sort), [records, sort]);
  const content = useMemo(() => nodeContent(sorted, selectedNode, search, favoriteIds), [sorted, selectedNode, search, favoriteIds]);
  // "Recent" comes newest first and is sorted after that (its few records).
  const reordered = selectedNode === 'recent' && !search.trim();
  const filtered = useMemo(() => filterContent(content, typeFilter, statusFilter), [content, typeFilter, statusFilter]);
  const plugins = filtered.plugins;
  const files = useMemo(() => (reordered ? sortRecords(filtered.files, sort) : filtered.files), [filtered, reordered, sort]);
  const grouped = !search.trim() && content.grouped;
  const view = useMemo(
    () => pageOf([{ id: 'plugins', items: plugins }, ...groupFiles(files, grouped, content.baseFolder)], page),
    [plugins, files, grouped, content.baseFolder, page],
  );

  const resetPage = <T,>(set: (v: T) => void) => (v: T) => {
    set(v);
    setPage(1);
  };
  const selectNode = (node: string) => {
    setSelectedNode(node);
    setSelected([]);
    setPage(1);
  };
  useShowNewInstalls(loaded && !loadError, records, selectedNode, selectNode);
  const clearSelection = () => {
    setSelected([]);
    setMultiSelect(false);
  };
  const toggleSelect = useCallback((id: string) => setSelected((s) => (s.includes(id) ? s.filter((x) => x !== id) : [...s, id])), []);
  const toggleHighlight = useCallback((id: string) => setHighlights((h) => (h.includes(id) ? h.filter((x) => x !== id) : [...h, id])), []);
  const openMenu = useCallback((e: MouseEvent, record: InstallationRecord, surface: ItemSurface) => {
    e.preventDefault();
    setMenu({ x: e.clientX, y: e.clientY, record, surface });
  }, []);
  const openTagPicker = useCallback((pluginId: string, anchor: DOMRect) => setTagPicker({ pluginId, anchor }), []);
  const selectedSet = useMemo(() => new Set(selected), [selected]);
  const env: ItemEnv = useMemo(
    () => ({ multiSelect, selected: selectedSet, toggleSelect, favorites, toggleFavorite, highlights, toggleHighlight, renamingId, setRenamingId, openMenu, openTagPicker }),
    [multiSelect, selectedSet, toggleSelect, favorites, toggleFavorite, highlights, toggleHighlight, renamingId, openMenu, openTagPicker],
  );

  const refresh = async () => {
    setRefreshing(true);
    try {
      await scanAndRefresh();
    } catch (error) {
      toast.error(messageOf(error) || t('installed.refreshFailed'));
    } finally {
      setRefreshing(false);
    }
  };

  const counts = useMemo(() => {
    let attention = 0;
    let disabled = 0;
    for (const r of records) {
      if (r.status === 'failed' || (r.status === 'installed' && r.lastError)) attention += 1;
      if (r.status === 'disabled') disabled += 1;
    }
    return { attention, disabled };
  }, [records]);

  if (!loaded) {
    return (
      <div data-manager-state="loading" className="grid h-full place-items-center text-neutral-500">
        <Spinner />
      </div>
    );
  }
  if (loadError) {
    return (
      <div data-manager-state="error" className="grid h-full place-items-center">
        <EmptyState
          icon={<AlertTriangle className="h-6 w-6 text-rose-300" />}
          title={t('mgr.loadFailed')}
          hint={loadError}
        >
          <Button variant="secondary" onClick={() => void useInstallStore.getState().loadManifest()}>
            {t('mgr.reload')}
          </Button>
        </EmptyState>
      </div>
    );
  }
  if (records.length === 0) {
    return (
      <div data-manager-state="empty" className="grid h-full place-items-center">
        <EmptyState icon={<FolderOpen className="h-6 w-6" />} title={t('mgr.noneInstalled')} hint={t('mgr.noneInstalledHint')} />
      </div>
    );
  }

  const batch = selected.length > 0 || multiSelect;
  const selectAll = () => {
    const ids = [...plugins, ...files].filter((r) => r.status !== 'removed').map((r) => r.pluginId);
    setSelected([...new Set(ids)]);
  };

  return (
    <div data-manager className="flex h-full min-h-0 gap-4 px-5 pt-4 pb-8">
      <div className="flex h-full w-64 shrink-0 flex-col gap-3">
        <SideStory />
        <div className="min-h-0 flex-1">
          <ManagerSidebar
            records={records}
            selectedNode={selectedNode}
            onSelect={selectNode}
            attentionCount={counts.attention}
            disabledCount={counts.disabled}
            archiveCount={0}
            search={search}
          />
        </div>
      </div>
      <div className="flex min-w-0 flex-1 flex-col gap-3">
        {batch ? (
          <BatchStrip selected={selected} onSelectAll={selectAll} onClear={clearSelection} onDone={() => setSelected([])} />
        ) : (
          <ActionStrip
            type={typeFilter}
            status={statusFilter}
            sort={sort}
            search={search}
            viewMode={viewMode}
            refreshing={refreshing}
            onType={resetPage(setTypeFilter)}
            onStatus={resetPage(setStatusFilter)}
            onSort={resetPage(setSort)}
            onSearch={resetPage(setSearch)}
            onViewMode={setViewMode}
            onRefresh={() => void refresh()}
          />
        )}
        <MainArea
          empty={content.empty}
          node={selectedNode}
          viewMode={viewMode}
          entries={view.entries}
          columns={columns}
          onColumns={setColumns}
          env={env}
          areaRef={contentRef}
        >
          {drop.isDragOver && <DropOverlay types={drop.dragTypes} />}
        </MainArea>
        <PageBar page={view.page} pageCount={view.pageCount} onPage={setPage} />
      </div>
      {menu && (
        <ContextMenu
          position={{ x: menu.x, y: menu.y }}
          onClose={() => setMenu(null)}
          items={itemMenu(
            menu.record,
            menu.surface,
            () => setRenamingId(menu.record.pluginId),
            () => {
              if (multiSelect) clearSelection();
              else setMultiSelect(true);
            },
          )}
        />
      )}
      {tagPicker && <TagPicker pluginId={tagPicker.pluginId} anchor={tagPicker.anchor} onClose={() => setTagPicker(null)} />}
      <ConfirmDialog
        open={!!confirm}
        title={confirm?.title ?? ''}
        message={confirm?.message ?? ''}
        confirmLabel={confirm?.confirmLabel}
        cancelLabel={t('mgr.cancel')}
        variant="danger"
        onCancel={closeConfirm}
        onConfirm={() => {
          const run = confirm?.onConfirm;
          closeConfirm();
          run?.();
        }}
      />
    </div>
  );
}
