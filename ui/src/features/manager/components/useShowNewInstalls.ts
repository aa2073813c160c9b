import { useEffect, useRef } from 'react';
import type { InstallationRecord } from '@/domain/installs';
import { isDiscovered } from '../lib/managerView';

/**
 * While no node is chosen, a plugin installed since the manifest loaded (from
 * the Market, here or in another window) opens the managed plugins' node, so
 * the main area shows what the user just installed.
 */
export function useShowNewInstalls(loaded: boolean, records: readonly InstallationRecord[], node: string | null, show: (node: string) => void): void {
  const known = useRef<Set<string> | null>(null);
  useEffect(() => {
    if (!loaded) return;
    const managed = records.filter((r) => !isDiscovered(r)).map((r) => r.pluginId);
    const before = known.current;
    known.current = new Set(managed);
    if (before !== null && node === null && managed.some((id) => !before.has(id))) show('kivo');
    // Only a change of the records counts; a node chosen later is the user's.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [loaded, records]);
}
