// Whether an installed catalogue plugin should be offered an update.
import type { CatalogPluginRef } from '../install';
import type { InstallationRecord } from '../manifestModel';

const lastName = (path: string) => (path.split(/[\\/]/).pop() ?? '').toLowerCase();

export function needsUpdate(plugin: CatalogPluginRef, record: InstallationRecord | null | undefined): boolean {
  if (!record) return false;
  if (plugin.latestVersion && record.version && plugin.latestVersion !== record.version) return true;

  const files = plugin.languageFiles ?? [];
  const installedNames = new Set(record.installedFiles.map(lastName));
  const languages = new Set(files.map((f) => f.language));
  if ((plugin.type === 'DCTL' || record.pluginType === 'DCTL') && files.length > 0 && languages.size >= 2) {
    const complete =
      (record.installedLanguage === 'ALL' && Object.keys(record.installedLanguageFiles ?? {}).length >= languages.size) ||
      Object.keys(record.languageFileHashes ?? {}).length >= files.length ||
      files.every((f) => installedNames.has(f.fileName.toLowerCase()));
    if (!complete) return true;
  }

  const hashes = record.languageFileHashes;
  if (files.length > 0 && hashes) {
    const catalogNames = new Set(files.map((f) => f.fileName.toLowerCase()));
    if ([...installedNames].some((name) => !catalogNames.has(name))) return true;
    return files.some((f) => f.fileName in hashes && hashes[f.fileName] !== f.sha256);
  }
  return false;
}
