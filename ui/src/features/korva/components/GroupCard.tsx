// One group: header with name, switch, hotkey badges and delete control;
// the node rows of the shown levels; the footer with batch, group-tree mode
// and the node count.
import { ChevronDown, ChevronRight, Pencil } from 'lucide-react';
import { useState } from 'react';
import { InlineNameInput } from '@/shared/ui';
import type { ConflictReply } from '../api/korvaNative';
import { kt } from '../i18n/panelDict';
import { conflictLabels } from '../lib/functionLabels';
import { nodeLabel, selectedCount, shownLevels, type NodeGroup, type NodeLevel, type NodeMap } from '../lib/groupModel';
import { DeleteControl } from './DeleteControl';
import { NAME_FIELD_LOOK } from './nameFieldLook';
import { NodePill } from './NodePill';

export interface GroupCardProps {
  group: NodeGroup;
  nodes: NodeMap;
  conflictMap: Record<string, ConflictReply>;
  windowOnly: boolean;
  recordingId: number | null;
  deleteConfirmGroupId: number | null;
  armedDeleteGroupIds: number[];
  onToggle: (id: number, enabled: boolean) => void;
  onCollapse: (id: number) => void;
  onBatch: (id: number, value: boolean) => void;
  onRename: (id: number, name: string) => void;
  onDelete: (id: number) => void;
  onNodeClick: (id: number, level: NodeLevel, idx: number) => void;
  onStartHkRecord: (id: number) => void;
  onShowGroup: (id: number, value: boolean) => void;
}

function HotkeyBadges({ group, conflictMap, windowOnly, recording, onStart }: {
  group: NodeGroup;
  conflictMap: Record<string, ConflictReply>;
  windowOnly: boolean;
  recording: boolean;
  onStart: () => void;
}) {
  const reply = group.hk ? conflictMap[group.hk] : undefined;
  const conflicting = reply?.conflict === true;
  const labels = reply ? conflictLabels(reply.resolve_functions ?? []) : [];
  const text = recording ? kt('pressKey') : group.hk ? `${kt('keyLabel')} ${group.hk}` : kt('setHk');
  const look = recording
    ? 'animate-pulse border-amber-300 bg-amber-300/20 text-amber-100'
    : conflicting
      ? 'border-rose-400/60 bg-rose-500/15 text-rose-200'
      : group.hk
        ? 'border-white/15 bg-white/5 text-neutral-200'
        : 'border-dashed border-white/20 text-neutral-500';
  return (
    <>
      {group.hk && conflicting && (reply?.resolve_functions?.length ?? 0) > 0 && (
        <span
          data-testid="conflict-badge"
          title={labels.length ? labels.join('\n') : kt('conflictUnknown')}
          className="max-w-56 truncate rounded-md bg-rose-500/80 px-2 py-0.5 text-[11px] font-medium text-white"
        >
          {kt('conflict')}: {labels.length ? labels.join(', ') : kt('conflictUnknown')}
        </span>
      )}
      {group.hk && windowOnly && !recording && (
        <span
          data-testid="window-only-badge"
          title={kt('windowOnlyHint')}
          className="shrink-0 rounded-md border border-sky-300/40 bg-sky-400/10 px-2 py-0.5 text-[11px] text-sky-200"
        >
          {kt('windowOnly')}
        </span>
      )}
      <button
        type="button"
        data-testid="hotkey-badge"
        onClick={(event) => {
          event.stopPropagation();
          onStart();
        }}
        title={group.hk ? kt('clickToSetHk') : kt('setHk')}
        className={`shrink-0 rounded-md border px-2 py-0.5 font-mono text-[11px] transition ${look}`}
      >
        {text}
      </button>
    </>
  );
}

export function GroupCard(props: GroupCardProps) {
  const { group, nodes } = props;
  const [renaming, setRenaming] = useState(false);
  const pending = props.deleteConfirmGroupId === group.id;
  const armed = props.armedDeleteGroupIds.includes(group.id);
  const levels = shownLevels(group);

  const rows = levels.map((level) => {
    const list = nodes[level] ?? [];
    const selected = group.sel[level] ?? [];
    if (group.collapsed) {
      const present = list.filter((n) => selected.includes(n.idx));
      if (present.length === 0) return null;
      return (
        <div key={level} className="flex items-start gap-3">
          <span className="w-28 shrink-0 pt-0.5 text-[11px] tracking-wide text-neutral-500 uppercase">{kt(`lvl.${level}`)}</span>
          <div className="flex flex-wrap gap-1.5">
            {present.map((n) => (
              <NodePill key={n.idx} label={nodeLabel(n)} selected dimmed />
            ))}
          </div>
        </div>
      );
    }
    return (
      <div key={level} className="flex items-start gap-3" data-level={level}>
        <span className="w-28 shrink-0 pt-0.5 text-[11px] tracking-wide text-neutral-500 uppercase">{kt(`lvl.${level}`)}</span>
        <div className="flex min-w-0 flex-wrap gap-1.5">
          {list.length === 0 ? (
            <span className="text-xs text-neutral-600">—</span>
          ) : (
            list.map((n) => (
              <NodePill
                key={n.idx}
                label={nodeLabel(n)}
                selected={selected.includes(n.idx)}
                onClick={() => props.onNodeClick(group.id, level, n.idx)}
              />
            ))
          )}
        </div>
      </div>
    );
  });
  const shownRows = rows.filter(Boolean);

  return (
    <article
      data-testid="group-card"
      data-group-id={group.id}
      data-enabled={group.enabled}
      className={`rounded-2xl border bg-white/[0.03] transition ${group.enabled ? 'border-white/10' : 'border-white/5 opacity-70'}`}
    >
      <header className="flex items-center gap-2 px-3 py-2.5">
        <button
          type="button"
          onClick={() => props.onCollapse(group.id)}
          aria-label={group.collapsed ? kt('expand') : kt('collapse')}
          aria-expanded={!group.collapsed}
          className="flex h-6 w-6 shrink-0 items-center justify-center rounded-md text-neutral-400 hover:bg-white/10"
        >
          {group.collapsed ? <ChevronRight className="h-4 w-4" /> : <ChevronDown className="h-4 w-4" />}
        </button>
        <div className="flex min-w-0 flex-1 items-center gap-1.5">
          {renaming ? (
            <InlineNameInput
              initial={group.name}
              className={`w-56 ${NAME_FIELD_LOOK}`}
              onDone={(text) => {
                setRenaming(false);
                if (text) props.onRename(group.id, text);
              }}
            />
          ) : (
            <>
              <h3
                className="truncate text-sm font-semibold text-neutral-100"
                onDoubleClick={() => setRenaming(true)}
                title={group.name}
              >
                {group.name}
              </h3>
              <button
                type="button"
                title={kt('rename')}
                aria-label={kt('rename')}
                onClick={() => setRenaming(true)}
                className="flex h-6 w-6 shrink-0 items-center justify-center rounded-md text-neutral-500 hover:bg-white/10 hover:text-neutral-200"
              >
                <Pencil className="h-3.5 w-3.5" />
              </button>
            </>
          )}
        </div>
        <HotkeyBadges
          group={group}
          conflictMap={props.conflictMap}
          windowOnly={props.windowOnly}
          recording={props.recordingId === group.id}
          onStart={() => props.onStartHkRecord(group.id)}
        />
        <label className="relative inline-flex shrink-0 cursor-pointer items-center" title={kt('groupSwitch')}>
          <input
            type="checkbox"
            data-testid="group-switch"
            aria-label={`${kt('groupSwitch')}: ${group.name}`}
            className="peer sr-only"
            checked={group.enabled}
            onChange={(event) => props.onToggle(group.id, event.target.checked)}
          />
          <span className="h-5 w-9 rounded-full bg-white/15 transition peer-checked:bg-amber-300 peer-focus-visible:ring-2 peer-focus-visible:ring-amber-200/60" />
          <span className="absolute left-0.5 h-4 w-4 rounded-full bg-white transition peer-checked:translate-x-4" />
        </label>
        <DeleteControl
          testId="group-delete"
          pending={pending}
          armed={armed}
          idleTitle={kt('delete')}
          onClick={() => props.onDelete(group.id)}
        />
      </header>
      {(!group.collapsed || shownRows.length > 0 || group.batch) && (
        <div className="flex flex-col gap-2 border-t border-white/5 px-4 py-3">
          {shownRows}
          {group.collapsed && group.batch && (
            <div>
              <NodePill label={kt('batch')} selected dimmed />
            </div>
          )}
        </div>
      )}
      {!group.collapsed && (
        <footer className="flex flex-wrap items-center gap-x-5 gap-y-1 border-t border-white/5 px-4 py-2 text-xs text-neutral-400">
          <label className="flex cursor-pointer items-center gap-1.5">
            <input type="checkbox" checked={group.batch} onChange={(e) => props.onBatch(group.id, e.target.checked)} className="accent-amber-300" />
            {kt('batch')} {kt('allClips')}
          </label>
          <label className="flex cursor-pointer items-center gap-1.5">
            <input
              type="checkbox"
              checked={group.showGroup}
              onChange={(e) => props.onShowGroup(group.id, e.target.checked)}
              className="accent-amber-300"
            />
            {kt('group_tog')}
          </label>
          <span className="ml-auto tabular-nums" data-testid="node-count">
            {selectedCount(group)} {kt('nodes')}
          </span>
        </footer>
      )}
    </article>
  );
}
