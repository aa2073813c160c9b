// Files and folders dropped from other programs onto the Manager's content
// area are copied, without overwriting, into the install folders.
import { useEffect, useRef, useState, type RefObject } from 'react';
import { kindForFileName, type InstallKind } from '@/domain/installs';
import { copyPackageFiles, isDesktopMode, listenEvent, refreshResolveDctlLists } from '@/shared/bridge';
import { t } from '@/shared/i18n';
import { toast } from '@/shared/ui';
import { tf } from '../lib/text';
import { planDrop, type DropRoots } from './dropPlanner';

interface DropEvent {
  type: 'enter' | 'over' | 'drop' | 'leave';
  paths: string[];
  position: { x: number; y: number };
}

const asDropEvent = (v: unknown): DropEvent | null => {
  const e = v as Partial<DropEvent> | null;
  if (!e || typeof e.type !== 'string') return null;
  return { type: e.type, paths: Array.isArray(e.paths) ? e.paths.filter((p) => typeof p === 'string') : [], position: e.position ?? { x: -1, y: -1 } };
};

const REPEAT_MS = 300;

/** Copies a plan's files and reports; the drop itself writes nothing to the manifest. */
export async function installDrop(paths: readonly string[], roots: DropRoots, afterInstall: () => Promise<unknown> | void): Promise<void> {
  const plan = await planDrop(paths, roots);
  if (!plan || plan.pairs.length === 0) {
    toast.info(t('mgr.dropUnsupported'));
    return;
  }
  try {
    const { copied, skipped } = await copyPackageFiles(
      plan.pairs.map((p) => p.source),
      plan.pairs.map((p) => p.target),
      { overwrite: false },
    );
    if (copied === 0 && skipped > 0) toast.info(tf('mgr.dropAllSkipped', { n: skipped }));
    else if (skipped > 0) toast.success(tf('mgr.dropSomeSkipped', { copied, skipped }));
    else toast.success(tf('mgr.dropCopied', { summary: plan.summary }));
    if (copied > 0) await refreshResolveDctlLists().catch(() => undefined);
    await afterInstall();
  } catch (error) {
    console.error('[useExternalDrop] copy failed:', error);
    toast.error(t('mgr.dropFailed'));
  }
}

export function useExternalDrop(
  enabled: boolean,
  area: RefObject<HTMLElement | null>,
  roots: DropRoots,
  afterInstall: () => Promise<unknown> | void,
): { isDragOver: boolean; dragTypes: InstallKind[] } {
  const [isDragOver, setDragOver] = useState(false);
  const [dragTypes, setDragTypes] = useState<InstallKind[]>([]);
  const latest = useRef({ roots, afterInstall });
  latest.current = { roots, afterInstall };
  const lastDrop = useRef(0);

  useEffect(() => {
    if (!enabled || !isDesktopMode()) return undefined;
    const inside = (e: DropEvent) => {
      const el = document.elementFromPoint(e.position.x, e.position.y);
      return !!el && !!area.current?.contains(el);
    };
    return listenEvent('drag-drop', (payload) => {
      const e = asDropEvent(payload);
      if (!e) return;
      if (e.type === 'enter' || e.type === 'over') {
        const over = inside(e);
        setDragOver(over);
        if (e.type === 'enter' && over) setDragTypes([...new Set(e.paths.map(kindForFileName).filter((k): k is InstallKind => !!k))]);
        return;
      }
      setDragOver(false);
      if (e.type !== 'drop') {
        setDragTypes([]);
        return;
      }
      if (!inside(e)) return;
      const now = Date.now();
      if (now - lastDrop.current < REPEAT_MS) return;
      lastDrop.current = now;
      void installDrop(e.paths, latest.current.roots, latest.current.afterInstall);
    });
  }, [enabled, area]);

  return { isDragOver, dragTypes };
}
