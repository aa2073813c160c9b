/// <reference types="node" />
// Test support: the native file commands played on a real temporary folder,
// so a test sees what stays on disk. The trash is a folder beside the tree.
import {
  existsSync,
  lstatSync,
  mkdirSync,
  mkdtempSync,
  readdirSync,
  readFileSync,
  renameSync,
  rmdirSync,
  rmSync,
  statSync,
  writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import type { BridgeMessage } from '@/shared/bridge/fakeBridge';

export interface Disk {
  /** The tree's top folder; test paths are written below it. */
  root: string;
  at(rel: string): string;
  /** Writes a file (its folders made), by a path below the root. */
  put(rel: string, content?: string): string;
  exists(rel: string): boolean;
  read(rel: string): string;
  /** The paths moved to the trash, in order. */
  trashed: string[];
  /** Answers the file commands; undefined for any other. */
  answer(message: BridgeMessage): unknown;
  remove(): void;
}

const exists = (path: string) => {
  try {
    statSync(path);
    return true;
  } catch {
    return false;
  }
};

export function disk(): Disk {
  const top = mkdtempSync(join(tmpdir(), 'kivo-disk-'));
  const root = join(top, 'tree');
  const trash = join(top, 'trash');
  mkdirSync(root);
  mkdirSync(trash);
  const trashed: string[] = [];
  const at = (rel: string) => join(root, rel);
  return {
    root,
    at,
    put(rel, content = rel) {
      mkdirSync(dirname(at(rel)), { recursive: true });
      writeFileSync(at(rel), content);
      return at(rel);
    },
    exists: (rel) => existsSync(at(rel)),
    read: (rel) => readFileSync(at(rel), 'utf8'),
    trashed,
    answer({ cmd, args }) {
      const path = String(args.path ?? '');
      switch (cmd) {
        case 'path_exists':
          return exists(path);
        case 'folder_exists':
          return exists(path) && statSync(path).isDirectory();
        case 'create_folder':
          mkdirSync(path, { recursive: true });
          return null;
        case 'delete_file':
          if (exists(path)) {
            if (!statSync(path).isFile()) throw `Path is not a file: ${path}`;
            rmSync(path);
          }
          return null;
        case 'rename_file': {
          const source = String(args.source);
          const dest = String(args.dest);
          if (!exists(source)) throw `Source path does not exist: ${source}`;
          mkdirSync(dirname(dest), { recursive: true });
          if (statSync(source).isDirectory() && existsSync(dest)) throw `Failed to rename/move ${source} -> ${dest}: File exists`;
          renameSync(source, dest);
          return null;
        }
        case 'move_to_trash':
          if (exists(path)) {
            renameSync(path, join(trash, `${trashed.length}`));
            trashed.push(path);
          }
          return null;
        case 'remove_dir_if_empty':
          if (!exists(path)) return false;
          if (readdirSync(path).length) return false;
          rmdirSync(path);
          return true;
        case 'read_marker_file': {
          const marker = join(String(args.folder), 'kivo-installation.json');
          return exists(marker) ? (JSON.parse(readFileSync(marker, 'utf8')) as unknown) : null;
        }
        case 'read_directory':
          return readdirSync(path).map((name) => {
            const full = join(path, name);
            const link = lstatSync(full).isSymbolicLink();
            return { name, path: full, is_dir: exists(full) && statSync(full).isDirectory() && !link, is_symlink: link, size: 1 };
          });
        default:
          return undefined;
      }
    },
    remove: () => rmSync(top, { recursive: true, force: true }),
  };
}
