// What version a record's files are: the marker an install writes last into
// the plugin's folder says it, whatever the record claims.
import { readMarkerFile } from '@/shared/bridge';
import type { InstallationRecord, InstallManifest } from '../manifestModel';

/** The version the marker in the record's folder names for its plugin; null when none does. */
export async function filesVersionOf(record: InstallationRecord): Promise<string | null> {
  if (!record.kivoManagedFolder) return null;
  const marker = await readMarkerFile(record.kivoManagedFolder).catch(() => null);
  return marker?.plugin_id === record.pluginId && marker.version ? marker.version : null;
}

/** An installed record whose files are another version than it says. */
export interface RecordUnlikeFiles {
  pluginId: string;
  pluginName: string;
  recorded: string;
  files: string;
}

/** The installed records whose marker names another version; one marker read per record. */
export async function recordsUnlikeFiles(doc: InstallManifest): Promise<RecordUnlikeFiles[]> {
  const found: RecordUnlikeFiles[] = [];
  for (const r of doc.installations) {
    if (r.status !== 'installed' || r.installStrategy === 'discovered') continue;
    const files = await filesVersionOf(r);
    if (files && files !== r.version) found.push({ pluginId: r.pluginId, pluginName: r.pluginName, recorded: r.version, files });
  }
  return found;
}

/** The records in words for the activity log: "Name: record 1.1, files 1.2", joined. */
export const unlikeText = (list: RecordUnlikeFiles[]): string =>
  list.map((u) => `${u.pluginName}: record ${u.recorded}, files ${u.files}`).join('; ');
