// Which package files go to which folder: the package's own kind table,
// the language filter and one managed folder per kind.
import type { DirListingEntry } from '@/shared/bridge';
import { managedFolderPath } from '../manifestPaths';
import type { InstallKind, InstallManifest } from '../manifestModel';
import type { InstallPlan, PlannedFile, PlannedFolder } from './installTypes';

/** The planner's kinds (it also takes .lut); scripts are recognised and left out. */
export function packageFileKind(name: string): InstallKind | null {
  const lower = name.toLowerCase();
  if (lower.endsWith('.dctle') || lower.endsWith('.dctl')) return 'dctl';
  if (lower.endsWith('.drx')) return 'powergrade';
  if (lower.endsWith('.cube') || lower.endsWith('.lut')) return 'lut';
  if (lower.endsWith('.lua') || lower.endsWith('.py') || lower.endsWith('.py3')) return 'scripts';
  return null;
}

const PLANNED_KINDS = ['dctl', 'lut', 'powergrade'] as const;

export interface PlanPlugin {
  id: string;
  name: string;
  version: string;
}

/** The install plan for a package's file list, or the text of why there is none. */
export function buildInstallPlan(
  relativeFiles: string[],
  language: string,
  manifest: InstallManifest,
  plugin: PlanPlugin,
): InstallPlan | string {
  const byKind = new Map<InstallKind, PlannedFile[]>();
  for (const path of relativeFiles) {
    const parts = path.split('/').filter(Boolean);
    if (parts.length === 0) continue;
    if (language !== 'ALL' && (parts.length < 2 || parts[0].toUpperCase() !== language)) continue;
    const fileName = parts[parts.length - 1];
    const kind = packageFileKind(fileName);
    if (!kind) continue;
    const file: PlannedFile = { sourcePath: parts.join('/'), fileName };
    if (parts.length >= 2) file.lang = parts[0].toUpperCase();
    byKind.set(kind, [...(byKind.get(kind) ?? []), file]);
  }
  if (!PLANNED_KINDS.some((k) => byKind.has(k))) {
    return 'Package contains no installable files (.dctle/.dctl/.drx/.cube/.lut)';
  }

  const folders: PlannedFolder[] = [];
  const languageFiles: Record<string, string[]> = {};
  for (const kind of PLANNED_KINDS) {
    const files = byKind.get(kind);
    if (!files) continue;
    const KIND = kind.toUpperCase();
    const installFolder = managedFolderPath(manifest, KIND, plugin.name, plugin.id);
    if (!installFolder) return `Install root for ${KIND} is not configured. Please set it in Settings.`;
    folders.push({ type: kind, installFolder, files });
    for (const f of files) {
      if (f.lang) (languageFiles[f.lang] ??= []).push(`${installFolder}/${f.fileName}`);
    }
  }
  return {
    pluginId: plugin.id,
    pluginName: plugin.name,
    pluginType: folders[0].type.toUpperCase(),
    version: plugin.version,
    language,
    folders,
    languageFiles,
  };
}

/** Every file below `folder` by its path relative to it ("/" between parts), in name order; hidden files left out. */
export async function listPackageFiles(
  folder: string,
  readDirectory: (path: string) => Promise<DirListingEntry[]>,
): Promise<string[]> {
  const out: string[] = [];
  const walk = async (dir: string, prefix: string) => {
    // By name, so a package plans the same on every file system.
    const entries = [...(await readDirectory(dir))].sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
    for (const entry of entries) {
      const path = `${dir}/${entry.name}`;
      if (entry.is_dir) await walk(path, `${prefix}${entry.name}/`);
      else if (entry.name && !entry.name.startsWith('.')) out.push(`${prefix}${entry.name}`);
    }
  };
  await walk(folder, '');
  return out;
}
