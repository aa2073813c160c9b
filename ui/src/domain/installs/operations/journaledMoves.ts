// Moves of files the records name (disable, enable, the Manager's moves) go
// through the journal as installs do: recorded before the first rename, put
// back when the record of where the files went cannot be written, and put
// back at the next start when the program stopped in between.
import { isDesktopMode, pathExists, renameFile } from '@/shared/bridge';
import { errorText } from '@/shared/lib/errorText';
import type { ManifestChange } from '../installState';
import type { PendingMove } from '../manifestModel';
import { newPendingId, withoutPending, withoutPendingOf, withPending } from '../pendingOperations';
import { failureText } from '../recoveryText';
import { isInsidePlaces, outsideRootsText, type InstallPlaces } from './installPlaces';
import { changeQuietly, placesOf, type StoreAccess } from './storeAccess';

/**
 * Renames back, last first, each move that took place: its target is there
 * and its source is free. What could not be put back, in words.
 */
export async function undoMoves(moves: PendingMove[], places: InstallPlaces): Promise<string[]> {
  const problems: string[] = [];
  for (const move of [...moves].reverse()) {
    if (!(await pathExists(move.to)) || (await pathExists(move.from))) continue;
    const outside = [move.to, move.from].find((p) => !isInsidePlaces(p, places));
    if (outside) {
      problems.push(outsideRootsText(outside));
      continue;
    }
    await renameFile(move.to, move.from).catch((e: unknown) => problems.push(errorText(e, `could not move ${move.to} back`)));
  }
  return problems;
}

/**
 * Records the moves of the plugin's files (`pluginId` may be empty: a folder
 * no record owns), makes them, then writes `change`. A failed rename or write
 * puts back what was moved; the entry stays only while something could not be.
 */
export async function moveJournaled(store: StoreAccess, pluginId: string, moves: PendingMove[], change: ManifestChange): Promise<void> {
  if (!moves.length || !isDesktopMode()) {
    await store.get().changeManifest((doc) => change(withoutPendingOf(doc, pluginId)));
    return;
  }
  const id = newPendingId();
  try {
    await store.get().changeManifest((doc) =>
      withPending(doc, { id, kind: 'move', pluginId, paths: moves.map((m) => m.to), preexisting: [], moves }),
    );
  } catch (error) {
    throw new Error(`The move could not be recorded before it starts: ${errorText(error, 'manifest write failed')}`, { cause: error });
  }
  const putBack = async (error: unknown, fallback: string): Promise<never> => {
    const problems = await undoMoves(moves, placesOf(store));
    if (!problems.length) await changeQuietly(store, (doc) => withoutPending(doc, id));
    throw new Error(failureText(errorText(error, fallback), problems), { cause: error });
  };
  try {
    for (const move of moves) await renameFile(move.from, move.to);
  } catch (error) {
    return putBack(error, 'move failed');
  }
  try {
    // Done, the move supersedes every entry of the plugin an earlier failure left.
    await store.get().changeManifest((doc) => change(withoutPendingOf(withoutPending(doc, id), pluginId)));
  } catch (error) {
    return putBack(error, 'manifest write failed');
  }
}
