/// <reference types="node" />
// Test support: the download commands of the native side played on a real
// temporary folder, and the stand-in API server started in-process.
import { createHash } from 'node:crypto';
import { appendFileSync, existsSync, mkdtempSync, rmSync, writeFileSync, statSync, readFileSync, truncateSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import type { BridgeMessage } from '@/shared/bridge/fakeBridge';

export interface NativeFiles {
  dir: string;
  /** Answers the download commands; null for the others. */
  answer(message: BridgeMessage): unknown;
  read(path: string): Buffer;
  exists(path: string): boolean;
  remove(): void;
}

export function nativeFiles(): NativeFiles {
  const dir = mkdtempSync(join(tmpdir(), 'kivo-downloads-'));
  return {
    dir,
    answer({ cmd, args }) {
      switch (cmd) {
        case 'save_package_chunk': {
          const path = join(dir, String(args.fileName));
          const data = Buffer.from(args.data as number[]);
          if (typeof args.resumeAt === 'number') {
            const held = statSync(path).size;
            if (held < args.resumeAt) throw `Failed to resume download file: the file holds ${held} bytes, fewer than ${args.resumeAt}`;
            truncateSync(path, args.resumeAt);
            appendFileSync(path, data);
          } else if (data.length === 0) writeFileSync(path, data);
          else appendFileSync(path, data);
          return { path, size: statSync(path).size };
        }
        case 'delete_file':
          rmSync(String(args.path), { force: true });
          return null;
        case 'calculate_sha256':
          return createHash('sha256').update(readFileSync(String(args.path))).digest('hex');
        default:
          return null;
      }
    },
    read: (path) => readFileSync(path),
    exists: (path) => existsSync(path),
    remove: () => rmSync(dir, { recursive: true, force: true }),
  };
}

export interface StandIn {
  origin: string;
  state: {
    openSession(userId: string): string;
    inject(method: string, path: string, fault: Record<string, unknown>): () => void;
    data: {
      downloads: {
        add(kind: string, id: string, fileName: string, body: Buffer): { sha256: string };
        control(kind: string, id: string, control: Record<string, unknown>): () => void;
        clearControls(): void;
        ready(): Promise<void>;
        get(kind: string, id: string): { fileName: string; body: Buffer; sha256: string } | undefined;
        requests: { kind: string; id: string; method: string; range: string | null; authorization: string | null }[];
      };
    };
  };
  close(): Promise<void>;
}

const SERVER = resolve(__dirname, '../../../../../tests/fakes/api-server/server.mjs');

export async function startStandIn(): Promise<StandIn> {
  const mod = (await import(/* @vite-ignore */ pathToFileURL(SERVER).href)) as { startApiServer: () => Promise<StandIn> };
  const api = await mod.startApiServer();
  await api.state.data.downloads.ready();
  return api;
}
