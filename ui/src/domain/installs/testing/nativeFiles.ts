/// <reference types="node" />
// Test support: the download commands of the native side played on a real
// temporary folder, and the stand-in API server started in-process.
import { createHash } from 'node:crypto';
import { appendFileSync, existsSync, mkdtempSync, renameSync, rmSync, writeFileSync, statSync, readFileSync, truncateSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import type { BridgeMessage } from '@/shared/bridge/fakeBridge';

export interface NativeFiles {
  dir: string;
  /** Answers the download commands; null for the others. */
  answer(message: BridgeMessage): unknown;
  /** The downloads' claims in force: file name by claim. */
  claims: Map<string, { key: string; file: string }>;
  read(path: string): Buffer;
  exists(path: string): boolean;
  remove(): void;
}

export function nativeFiles(): NativeFiles {
  const dir = mkdtempSync(join(tmpdir(), 'kivo-downloads-'));
  // As the shell keeps them: one download per package, one writer per file.
  const claims = new Map<string, { key: string; file: string }>();
  let issued = 0;
  const held = (file: string) => [...claims.values()].some((c) => c.file === file);
  const freeBeside = (file: string) => {
    const [, stem, ext] = /^(.*?)(\.kivopkg|\.zip)?$/.exec(file)!;
    for (let n = 1; ; n++) {
      const name = `${stem}~${n}${ext ?? ''}`;
      if (!held(name) && !existsSync(join(dir, name))) return name;
    }
  };
  const claimOf = (id: unknown) => {
    const c = claims.get(String(id));
    if (!c) throw 'Failed to save download: the download is no longer claimed';
    return c;
  };
  return {
    dir,
    claims,
    answer({ cmd, args }) {
      switch (cmd) {
        case 'claim_download': {
          const file = String(args.fileName);
          const key = String(args.key || file);
          if ([...claims.values()].some((c) => c.key === key)) throw 'This package is already being downloaded';
          const claim = { key, file: held(file) ? freeBeside(file) : file };
          const id = `dl-${++issued}`;
          claims.set(id, claim);
          return { claim: id, fileName: claim.file, path: join(dir, claim.file) };
        }
        case 'save_package_chunk': {
          const name = args.claim ? claimOf(args.claim).file : String(args.fileName);
          if (!args.claim && held(name)) throw `Failed to save download: ${name} is being downloaded in another window`;
          const path = join(dir, name);
          const data = Buffer.from(args.data as number[]);
          if (typeof args.resumeAt === 'number') {
            const size = statSync(path).size;
            if (size < args.resumeAt) throw `Failed to resume download file: the file holds ${size} bytes, fewer than ${args.resumeAt}`;
            truncateSync(path, args.resumeAt);
            appendFileSync(path, data);
          } else if (data.length === 0) writeFileSync(path, data);
          else appendFileSync(path, data);
          return { path, size: statSync(path).size };
        }
        case 'finish_download': {
          const { file } = claimOf(args.claim);
          const aside = freeBeside(file);
          claims.delete(String(args.claim));
          renameSync(join(dir, file), join(dir, aside));
          return { path: join(dir, aside), sha256: createHash('sha256').update(readFileSync(join(dir, aside))).digest('hex') };
        }
        case 'release_download':
          claims.delete(String(args.claim));
          return null;
        case 'discard_download': {
          if (args.claim) {
            const { file } = claimOf(args.claim);
            claims.delete(String(args.claim));
            rmSync(join(dir, file), { force: true });
          } else {
            const path = String(args.path);
            if (held(basename(path))) throw `Failed to discard download: ${basename(path)} is being downloaded in another window`;
            rmSync(path, { force: true });
          }
          return null;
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
        requests: { kind: string; id: string; method: string; range: string | null; authorization: string | null; status: number | null }[];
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
