/// <reference types="node" />
// Test support: the package and update-backup commands of the native side
// over a test disk (diskCommands), so a test of a whole install sees what
// it left on disk. A package is a map of relative paths to contents.
import { createHash } from 'node:crypto';
import { copyFileSync, existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import type { BridgeMessage } from '@/shared/bridge/fakeBridge';
import type { Disk } from './diskCommands';

export interface PackageCommands {
  /** Package path -> its files (relative path -> content). */
  packages: Map<string, Record<string, string>>;
  /** Commands that fail; `after` lets that many of its targets be written first (a copy cut short). */
  failing: { cmd: string; after?: number }[];
  /** Each command as it was asked, with the last part of its path ("delete_file B.dctl"). */
  calls: string[];
  /** Update backups still kept. */
  backups: Map<string, string[]>;
  answer(message: BridgeMessage): unknown;
}

export function packageCommands(disk: Disk): PackageCommands {
  const temp = join(disk.root, '..', 'extracted');
  const backupsDir = join(disk.root, '..', 'update-backups');
  let nextBackup = 1;
  const write = (path: string, content: string) => {
    mkdirSync(dirname(path), { recursive: true });
    writeFileSync(path, content);
  };
  const commands: PackageCommands = {
    packages: new Map(),
    failing: [],
    calls: [],
    backups: new Map(),
    answer(message) {
      const { cmd, args } = message;
      const path = String(args.path ?? args.folder ?? '');
      commands.calls.push(path ? `${cmd} ${path.slice(path.lastIndexOf('/') + 1)}` : String(cmd));
      const fail = commands.failing.find((f) => f.cmd === cmd);
      if (fail && fail.after === undefined) throw `${cmd} broke`;
      switch (cmd) {
        case 'extract_package': {
          rmSync(temp, { recursive: true, force: true });
          for (const [rel, content] of Object.entries(commands.packages.get(String(args.packagePath)) ?? {})) write(join(temp, rel), content);
          return temp;
        }
        case 'copy_package_files': {
          const sources = args.sourcePaths as string[];
          const targets = args.targetPaths as string[];
          let copied = 0;
          for (const [i, target] of targets.entries()) {
            // The native reply names the pair it stopped at, which it leaves as it was.
            if (fail && copied === fail.after)
              return { copied, skipped: i - copied, failedAt: i, error: `Failed to copy ${sources[i]} -> ${target}: No space left on device` };
            if (!args.overwrite && existsSync(target)) continue;
            mkdirSync(dirname(target), { recursive: true });
            copyFileSync(sources[i], target);
            copied++;
          }
          return { copied, skipped: targets.length - copied };
        }
        case 'write_marker_file': {
          const marker = `${args.folder}/kivo-installation.json`;
          write(marker, JSON.stringify(args.data));
          return marker;
        }
        case 'calculate_sha256':
          // A file's own digest; a package the test never wrote reads as the catalogue's.
          return existsSync(path) ? createHash('sha256').update(readFileSync(path)).digest('hex') : 'a'.repeat(64);
        case 'cleanup_temp_package':
          rmSync(temp, { recursive: true, force: true });
          return null;
        case 'create_update_backup': {
          const id = `backup-${nextBackup++}`;
          const saved = (args.sourcePaths as string[]).filter((p) => existsSync(p));
          mkdirSync(join(backupsDir, id), { recursive: true });
          saved.forEach((p, i) => write(join(backupsDir, id, String(i)), readFileSync(p, 'utf8')));
          commands.backups.set(id, saved);
          return { backupId: id };
        }
        case 'restore_update_backup': {
          const saved = commands.backups.get(String(args.backupId));
          if (!saved) throw 'Update backup not found';
          for (const p of args.newPaths as string[]) rmSync(p, { force: true });
          saved.forEach((p, i) => write(p, readFileSync(join(backupsDir, String(args.backupId), String(i)), 'utf8')));
          return null;
        }
        case 'remove_update_backup':
          commands.backups.delete(String(args.backupId));
          rmSync(join(backupsDir, String(args.backupId)), { recursive: true, force: true });
          return null;
        default:
          return disk.answer(message) ?? null;
      }
    },
  };
  return commands;
}
