// Saves a download's body reads to disk through the shell in pieces, with
// several pieces on their way at once where the shell writes them in order.
import { canOrderByteCalls, savePackageChunk } from '@/shared/bridge';

/**
 * The shell takes a request body more slowly per byte the larger it is, and
 * a read can hold tens of MiB when the page falls behind the network: a read
 * goes to disk in pieces of at most this size.
 */
export const SAVE_PIECE_BYTES = 2 << 20;
/**
 * Each piece spends milliseconds on its way to the shell, mostly waiting:
 * pieces of up to this many bytes in all are on their way at once, in a
 * numbered chain the shell writes in order, so the body is read on while
 * they travel. It bounds the memory the download holds.
 */
export const SAVE_BYTES_IN_FLIGHT = 16 << 20;

let chainCount = 0;

export interface ChunkSaver {
  /** Sends one body read; resolves once it may take the next (fails with an earlier piece's error). */
  add(read: Uint8Array): Promise<void>;
  /** Waits for every piece sent; fails with the first failed piece's error. */
  finish(): Promise<void>;
  /** Waits for every piece sent, whatever they answer (before giving up on the download). */
  abandon(): Promise<void>;
}

/**
 * `onSaved(size)` runs once per read, in order, when the read's last piece
 * is on disk, with the file's size after it. One piece at a time where the
 * shell cannot order them. `claim`: the download's claim on the file.
 */
export function chunkSaver(fileName: string, onSaved: (size: number) => void, claim?: string): ChunkSaver {
  const ordered = canOrderByteCalls();
  const chain = `download-${++chainCount}`;
  let seq = 0;
  const sent: { saved: Promise<{ size: number }>; bytes: number }[] = [];
  let bytesInFlight = 0;
  // One piece at a time without the numbered chains.
  const full = () => (ordered ? bytesInFlight >= SAVE_BYTES_IN_FLIGHT : sent.length >= 1);
  // Pieces not yet counted, in order: a read counts as soon as its last piece
  // and every one before it have answered, not when the lanes next fill up
  // (while the network pauses, a record lagging behind the disk would make a
  // resume fetch again what is already there).
  const uncounted: { endsRead: boolean; size?: number }[] = [];
  let failure: { error: unknown } | undefined;

  const countAnswered = () => {
    while (uncounted.length && uncounted[0].size !== undefined && !failure) {
      const { endsRead, size } = uncounted.shift()!;
      if (endsRead) onSaved(size!);
    }
  };
  const settleOldest = async () => {
    const oldest = sent.shift()!;
    try {
      await oldest.saved;
    } catch (error) {
      failure ??= { error };
    } finally {
      bytesInFlight -= oldest.bytes;
    }
  };
  const settleAll = async () => {
    while (sent.length) await settleOldest();
  };
  const stopOnFailure = async () => {
    if (!failure) return;
    await settleAll();
    throw failure.error;
  };

  return {
    async add(read) {
      for (let at = 0; at < read.length; at += SAVE_PIECE_BYTES) {
        const piece = read.subarray(at, at + SAVE_PIECE_BYTES);
        const order = ordered ? { chain, seq: seq++ } : undefined;
        const saved = savePackageChunk(piece, fileName, order, claim);
        const entry: { endsRead: boolean; size?: number } = { endsRead: at + SAVE_PIECE_BYTES >= read.length };
        uncounted.push(entry);
        // A later piece may fail while an earlier one is still awaited: its
        // error is read in turn by settleOldest, not left unhandled meanwhile.
        saved.then(({ size }) => {
          entry.size = size;
          countAnswered();
        }, () => {});
        sent.push({ saved, bytes: piece.length });
        bytesInFlight += piece.length;
        while (full()) await settleOldest();
        await stopOnFailure();
      }
    },
    async finish() {
      await settleAll();
      await stopOnFailure();
    },
    abandon: settleAll,
  };
}
