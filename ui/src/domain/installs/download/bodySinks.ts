// Where a download's body goes: the claimed file in the downloads folder
// (desktop app), or memory (a plain browser, development only). The transfer
// drives either the same way.
import { savePackageChunk } from '@/shared/bridge';
import { chunkSaver } from './chunkSaver';
import type { ClaimedFile } from './claimedFile';

export interface StoredBody {
  filePath: string;
  /** The body itself, when it was kept in memory (for the digest check). */
  body?: Uint8Array;
  /** The shell's SHA-256 of the whole file, when it hashed the pieces as they came. */
  sha256?: string;
}

export interface BodySink {
  /** Opens the target: emptied, or kept as it is when a resumed answer continues it. */
  start(continuing: boolean): Promise<void>;
  /** Stores one body read; resolves once the next may come. */
  add(read: Uint8Array): Promise<void>;
  /** Waits until every read is stored; fails with the first failed store's error. */
  settle(): Promise<void>;
  /** Waits for every store under way, whatever they answer (before giving up). */
  abandon(): Promise<void>;
  /** The whole download, once it passed the length rules. */
  finish(): Promise<StoredBody>;
}

/**
 * The claimed file; `onStored(size)` runs once per read, in order, with the
 * file's size once the read is on disk.
 */
export function fileSink(file: ClaimedFile, onStored: (size: number) => void): BodySink {
  const saver = chunkSaver(file.fileName, onStored, file.claim);
  return {
    async start(continuing) {
      if (!continuing) await savePackageChunk(new Uint8Array(0), file.fileName, undefined, file.claim);
    },
    add: (read) => saver.add(read),
    settle: () => saver.finish(),
    abandon: () => saver.abandon(),
    finish: async () => {
      const { path, sha256 } = await file.finish();
      return sha256 ? { filePath: path, sha256 } : { filePath: path };
    },
  };
}

/** The body kept in memory; `onStored(size)` runs per read with the running total. */
export function memorySink(localName: string, onStored: (size: number) => void): BodySink {
  const kept: Uint8Array[] = [];
  let size = 0;
  return {
    async start() {
      kept.length = 0;
      size = 0;
    },
    async add(read) {
      kept.push(read);
      size += read.length;
      onStored(size);
    },
    settle: async () => undefined,
    abandon: async () => undefined,
    finish: async () => ({ filePath: `/tmp/kivo-downloads/${localName}`, body: concat(kept) }),
  };
}

function concat(parts: Uint8Array[]): Uint8Array {
  const out = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
  let at = 0;
  for (const p of parts) {
    out.set(p, at);
    at += p.length;
  }
  return out;
}
