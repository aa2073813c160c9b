// The KORVA+ panel: title bar with permission and connection status, the
// permission warning, the toolbar (master switch, refresh, new group,
// presets, language, contact, help), the group cards, the panel's toast and
// its two sheets.
import { AlertTriangle, ChevronDown, HelpCircle, Layers, Loader2, MessageCircle, RefreshCw, Save } from 'lucide-react';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { ConfirmDialog, ScrollArea } from '@/shared/ui';
import { DRAG_REGION } from '@/shared/window';
import { korvaNative, type KorvaNative } from '../api/korvaNative';
import { useGlobalHotkeys } from '../hooks/useGlobalHotkeys';
import { useHotkeyRecorder } from '../hooks/useHotkeyRecorder';
import { useMasterSwitch } from '../hooks/useMasterSwitch';
import { usePanelState, useNodeToggleStore } from '../hooks/useNodeToggle';
import type { PanelError } from '../stores/nodeToggleStore';
import { usePanelToast } from '../hooks/usePanelToast';
import { useSystemPermissions } from '../hooks/useSystemPermissions';
import { kt, setPanelLang, usePanelLang } from '../i18n/panelDict';
import { conflictLabels } from '../lib/functionLabels';
import { browserStorage, KORVA_KEYS, type PanelStorage } from '../lib/panelStorage';
import { menuOrder, parseStoredOrder } from '../lib/presetOrder';
import { GroupCard } from './GroupCard';
import { PresetMenu } from './PresetMenu';
import { ContactSheet, HelpSheet } from './Sheets';

export interface NodePanelProps {
  active: boolean;
  native?: KorvaNative;
  storage?: PanelStorage;
}

const toolButton =
  'inline-flex h-8 items-center gap-1.5 rounded-lg border border-white/10 bg-white/5 px-3 text-sm text-neutral-200 transition hover:bg-white/10 disabled:opacity-50';

// A failure's own words from the dictionary, then the native side's text as it
// came (data, not a label).
function ErrorText({ error }: { error: PanelError }) {
  return (
    <>
      {error.key && kt(error.key, error.vars)}
      {error.key && error.detail && ' '}
      {error.detail && <span data-user-content>{error.detail}</span>}
    </>
  );
}

export function NodePanel({ active, native = korvaNative, storage = browserStorage }: NodePanelProps) {
  const lang = usePanelLang();
  const deps = useMemo(() => ({ native, storage }), [native, storage]);
  const store = useNodeToggleStore(active, deps);
  const s = usePanelState(store, (state) => state);
  const { toastMsg, setToastMsg } = usePanelToast();
  const master = useMasterSwitch(native, setToastMsg);
  const perm = useSystemPermissions(native);
  const [menuOpen, setMenuOpen] = useState(false);
  const [help, setHelp] = useState(false);
  const [contact, setContact] = useState(false);
  const [spin, setSpin] = useState(0);
  const [confirmDelete, setConfirmDelete] = useState<string | null>(null);
  const [storedOrder, setStoredOrder] = useState(() => parseStoredOrder(storage.read(KORVA_KEYS.presetOrder)));
  const presetArea = useRef<HTMLDivElement>(null);

  const assignHotkey = useCallback(
    async (id: number, hotkey: string) => {
      const group = store.getState().groups.find((g) => g.id === id);
      if (!group) return;
      const previous = group.hk;
      store.getState().setHotkey(id, hotkey);
      let reply;
      try {
        reply = await native.checkConflict(hotkey);
      } catch {
        setToastMsg(`Hotkey → ${hotkey}`);
        return;
      }
      const labels = conflictLabels(reply.resolve_functions ?? []);
      const named = labels.length ? labels.join(', ') : kt('conflictUnknown');
      const map = { ...store.getState().conflictMap };
      if (reply.conflict && reply.is_windows) {
        store.getState().setHotkey(id, previous);
        delete map[hotkey];
        store.getState().setConflictMap(map);
        setToastMsg(`⛔ ${kt('hkConflictBlocked')} — ${named}`, 'error');
      } else if (reply.conflict) {
        map[hotkey] = reply;
        store.getState().setConflictMap(map);
        setToastMsg(`⚠ ${kt('conflict')}: ${named}`);
      } else {
        delete map[hotkey];
        store.getState().setConflictMap(map);
        setToastMsg(`Hotkey → ${hotkey}`);
      }
    },
    [native, store, setToastMsg],
  );
  const rejectHotkey = useCallback(
    (hotkey: string) => setToastMsg(`${kt('bareKeyRejected')} ${hotkey} — ${kt('bareKeyHint')}`, 'error'),
    [setToastMsg],
  );
  const recorder = useHotkeyRecorder(assignHotkey, rejectHotkey);
  useGlobalHotkeys(native, s.groups, s.toggleEnabled, recorder.recordingId, setToastMsg);

  // The preset menu closes on a press outside it.
  useEffect(() => {
    if (!menuOpen) return undefined;
    const onDown = (event: MouseEvent) => {
      if (!presetArea.current?.contains(event.target as Node)) setMenuOpen(false);
    };
    document.addEventListener('mousedown', onDown);
    return () => document.removeEventListener('mousedown', onDown);
  }, [menuOpen]);

  // A preset operation: its error in the toast, the given toast on success.
  const presetOp = async (run: Promise<string | null>, done?: string) => {
    const error = await run;
    if (error !== null) setToastMsg(error, 'error');
    else if (done) setToastMsg(kt(done));
    return error === null;
  };

  const names = menuOrder(storedOrder, s.presetList);
  const unregistered = new Set(s.unregisteredHotkeys);
  const missingPerm = !perm.allTrusted;
  const failed = s.presetsError !== null;
  // The dot says what the connection check found; a preset folder that
  // cannot be read is told apart, beside it.
  const connected = s.connected;

  return (
    <div className="relative flex h-full flex-col" data-testid="korva-panel" data-lang={lang}>
      <div {...DRAG_REGION} className="flex items-center gap-4 border-b border-white/5 px-6 py-2.5 text-xs text-neutral-400">
        <span className="font-display text-sm font-semibold tracking-wide text-neutral-200">KORVA+</span>
        {/* Only a system that asks for permissions gets a line about them. */}
        {missingPerm && (
          <span className="ml-auto" data-testid="perm-status">
            {kt('sysPerm')}: <span className="text-amber-300">{kt('denied')}</span>
          </span>
        )}
        {failed && (
          <span className={`text-rose-300 ${missingPerm ? '' : 'ml-auto'}`} data-testid="presets-status">
            {kt('presetsUnavailable')}
          </span>
        )}
        <span className={`flex items-center gap-1.5 ${missingPerm || failed ? '' : 'ml-auto'}`} data-testid="connection-status" data-connected={connected}>
          <span className={`h-2 w-2 rounded-full bg-emerald-400 ${connected ? '' : 'opacity-30'}`} />
          {connected ? kt('connected') : kt('disconnected')}
        </span>
      </div>

      {missingPerm && (
        <div className="mx-6 mt-3 rounded-xl border border-amber-300/30 bg-amber-300/10 px-4 py-3 text-sm text-amber-100" role="alert">
          <p className="font-medium">{kt('permWarn')}</p>
          {(
            [
              [perm.accTrusted, 'accLabel', perm.openAccessibility],
              [perm.inputMonTrusted, 'inputMonLabel', perm.openInputMonitoring],
            ] as const
          ).map(([ok, label, open]) => (
            <p key={label} className="mt-1.5 flex items-center gap-2">
              <span>{ok ? '✓' : '⚠'}</span>
              <span>{kt(label)}</span>
              {ok ? (
                <span className="text-emerald-300">{kt('granted')}</span>
              ) : (
                <button type="button" onClick={open} className="rounded-md bg-amber-300 px-2 py-0.5 text-xs font-medium text-neutral-950">
                  {kt('settingsBtn')}
                </button>
              )}
            </p>
          ))}
        </div>
      )}

      <div className="flex flex-wrap items-center gap-2 px-6 py-3">
        <button
          type="button"
          aria-pressed={master.enabled}
          aria-label={kt('masterHk')}
          title={kt('masterHkHint')}
          onClick={master.toggle}
          data-testid="master-switch"
          className={`${toolButton} ${master.enabled ? 'border-emerald-400/40 text-emerald-200' : 'text-neutral-400'}`}
        >
          <span className={`h-2 w-2 rounded-full ${master.enabled ? 'bg-emerald-400' : 'bg-neutral-500'}`} />
          {master.enabled ? kt('masterHkOn') : kt('masterHkOff')}
        </button>
        <button
          type="button"
          className={toolButton}
          onClick={() => {
            setSpin((n) => n + 1);
            void store.getState().queryNodes();
          }}
        >
          <RefreshCw key={spin} className={`h-3.5 w-3.5 ${spin ? 'animate-[spin_0.6s_ease-in-out_1]' : ''}`} />
          {kt('refresh')}
        </button>
        <button type="button" className={toolButton} disabled={failed || !s.initialLoadDone} onClick={() => store.getState().addGroup()}>
          {kt('addGroup')}
        </button>

        <div className="ml-auto flex items-center gap-2">
          <div ref={presetArea} className="relative flex items-center">
            <button
              type="button"
              className={`${toolButton} rounded-r-none px-2.5`}
              title={kt('savePresetTitle')}
              aria-label={kt('savePresetTitle')}
              disabled={failed || s.presetBusy}
              onClick={() => void presetOp(store.getState().savePreset(s.activePreset), 'saved')}
            >
              <Save className="h-3.5 w-3.5" />
            </button>
            <button
              type="button"
              data-testid="preset-trigger"
              className={`${toolButton} max-w-56 rounded-l-none border-l-0`}
              disabled={failed}
              onClick={() => setMenuOpen((open) => !open)}
              aria-expanded={menuOpen}
            >
              <span className="truncate">{s.activePreset}</span>
              {s.presetBusy ? <Loader2 className="h-3.5 w-3.5 animate-spin" /> : <ChevronDown className="h-3.5 w-3.5" />}
            </button>
            {menuOpen && (
              <PresetMenu
                names={names}
                activePreset={s.activePreset}
                busy={s.presetBusy}
                onLoad={async (name) => {
                  setMenuOpen(false);
                  await presetOp(store.getState().loadPreset(name), 'loaded');
                }}
                onAdd={(name) => void presetOp(store.getState().savePreset(name), 'saved')}
                onRename={async (oldName, newName) => {
                  // A renamed preset keeps its place in the user's order: the new
                  // name takes that place before the list changes, so the item
                  // never jumps to the end and back.
                  const previous = storedOrder?.includes(oldName) && !storedOrder.includes(newName) ? storedOrder : null;
                  if (previous) setStoredOrder(previous.flatMap((n) => (n === oldName ? [newName, oldName] : [n])));
                  const renamed = await presetOp(store.getState().renamePreset(oldName, newName));
                  if (!previous) return;
                  const order = renamed ? previous.map((n) => (n === oldName ? newName : n)) : previous;
                  setStoredOrder(order);
                  if (renamed) storage.write(KORVA_KEYS.presetOrder, JSON.stringify(order));
                }}
                onRequestDelete={(name) => {
                  setMenuOpen(false);
                  setConfirmDelete(name);
                }}
                onReorder={(order) => {
                  setStoredOrder(order);
                  storage.write(KORVA_KEYS.presetOrder, JSON.stringify(order));
                }}
              />
            )}
          </div>
          <button
            type="button"
            className={`${toolButton} w-8 justify-center px-0`}
            title={kt('language')}
            aria-label={kt('language')}
            data-testid="panel-lang"
            onClick={() => setPanelLang(lang === 'zh' ? 'en' : 'zh')}
          >
            {/* "EN" rather than 英: an English screen shows no Chinese to a reader who may not read it. */}
            {lang === 'zh' ? '中' : 'EN'}
          </button>
          <button type="button" className={toolButton} onClick={() => setContact(true)}>
            <MessageCircle className="h-3.5 w-3.5" />
            {kt('contact')}
          </button>
          <button type="button" className={toolButton} onClick={() => setHelp(true)}>
            <HelpCircle className="h-3.5 w-3.5" />
            {kt('howToUse')}
          </button>
        </div>
      </div>

      <div className="min-h-0 flex-1" data-testid="korva-content">
      <ScrollArea className="px-6 pb-16">
        {failed ? (
          <div className="flex flex-col items-center gap-3 py-16 text-center" role="alert" data-testid="presets-error">
            <AlertTriangle className="h-8 w-8 text-rose-300" />
            <h2 className="text-lg font-semibold text-neutral-100">{kt('presetsUnavailable')}</h2>
            <p className="max-w-md text-sm text-neutral-400">{kt('presetsUnavailableHint')}</p>
            <code className="max-w-lg rounded-lg bg-white/5 px-3 py-1.5 text-xs break-all text-rose-200">
              <ErrorText error={s.presetsError!} />
            </code>
            <button type="button" className={toolButton} onClick={() => void store.getState().init()}>
              {kt('retry')}
            </button>
          </div>
        ) : !s.initialLoadDone ? (
          <div className="flex items-center justify-center gap-2 py-16 text-sm text-neutral-400">
            <Loader2 className="h-4 w-4 animate-spin" />
            {kt('loading')}
          </div>
        ) : (
          <>
            {!s.connected && (
              <p className="mb-3 flex items-center gap-2 rounded-xl border border-white/10 bg-white/[0.03] px-4 py-2.5 text-sm text-neutral-400" data-testid="not-connected">
                <AlertTriangle className="h-4 w-4 shrink-0 text-amber-300" />
                {kt('notConnectedHint')}
              </p>
            )}
            {s.notSaving !== null && (
              <p className="mb-3 flex items-start gap-2 rounded-xl border border-amber-300/30 bg-amber-300/10 px-4 py-2.5 text-sm text-amber-100" role="status" data-testid="not-saving">
                <AlertTriangle className="mt-0.5 h-4 w-4 shrink-0 text-amber-300" />
                {kt('notSaving', { name: s.notSaving })}
              </p>
            )}
            {s.autosaveError && (
              <p className="mb-3 rounded-xl border border-rose-400/30 bg-rose-500/10 px-4 py-2.5 text-sm text-rose-200" role="alert" data-testid="autosave-error">
                <ErrorText error={s.autosaveError} />
              </p>
            )}
            {s.groups.length === 0 ? (
              <div className="flex flex-col items-center gap-3 py-16 text-center" data-testid="no-groups">
                <div className="flex h-14 w-14 items-center justify-center rounded-2xl border border-white/10 bg-white/5 text-neutral-300">
                  <Layers className="h-6 w-6" />
                </div>
                <h2 className="text-lg font-semibold text-neutral-100">{kt('noGroups')}</h2>
                <p className="max-w-sm text-sm text-neutral-400">{kt('noGroupsHint')}</p>
              </div>
            ) : (
              <div className="flex flex-col gap-3">
                {s.groups.map((group) => (
                  <GroupCard
                    key={group.id}
                    group={group}
                    nodes={s.nodes}
                    conflictMap={s.conflictMap}
                    windowOnly={unregistered.has(group.hk)}
                    recordingId={recorder.recordingId}
                    deleteConfirmGroupId={s.deleteConfirmGroupId}
                    armedDeleteGroupIds={s.armedDeleteGroupIds}
                    onToggle={s.toggleEnabled}
                    onCollapse={s.toggleCollapse}
                    onBatch={s.setBatch}
                    onRename={s.editName}
                    onDelete={s.delGroup}
                    onNodeClick={s.toggleSelection}
                    onStartHkRecord={recorder.startHkRecord}
                    onShowGroup={s.setShowGroup}
                  />
                ))}
              </div>
            )}
          </>
        )}
      </ScrollArea>
      </div>

      {toastMsg && (
        <div
          key={toastMsg.serial}
          role="status"
          data-testid="panel-toast"
          className={`pointer-events-none absolute bottom-6 left-1/2 z-50 max-w-[80%] -translate-x-1/2 rounded-xl border px-4 py-2 text-sm shadow-xl backdrop-blur ${
            toastMsg.tone === 'error' ? 'border-rose-400/40 bg-rose-950/90 text-rose-100' : 'border-white/10 bg-neutral-900/95 text-neutral-100'
          }`}
        >
          {toastMsg.text}
        </div>
      )}
      {help && (
        <HelpSheet
          onClose={() => setHelp(false)}
          onContact={() => {
            setHelp(false);
            setContact(true);
          }}
        />
      )}
      {contact && <ContactSheet onClose={() => setContact(false)} />}
      <ConfirmDialog
        open={confirmDelete !== null}
        title={kt('deletePresetTitle')}
        message={kt('deletePresetConfirm', { name: confirmDelete ?? '' })}
        confirmLabel={kt('delete')}
        cancelLabel={kt('cancel')}
        variant="danger"
        onCancel={() => setConfirmDelete(null)}
        onConfirm={() => {
          const name = confirmDelete;
          setConfirmDelete(null);
          if (name !== null) void presetOp(store.getState().deletePreset(name));
        }}
      />
    </div>
  );
}
