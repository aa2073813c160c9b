// A document older than the files on disk: the manifest restored from its
// backup (one write behind), or an older copy put in place from outside
// while the program runs. What it does not know of is named, never lost
// silently: the plugin folders no record lists, and the records whose files
// are another version.
import { t } from '@/shared/i18n';
import { useToastStore } from '@/shared/ui';
import { appendActivity } from '../manifestDocument';
import type { InstallManifest } from '../manifestModel';
import { recordsUnlikeFiles, unlikeText, type RecordUnlikeFiles } from './filesVersion';
import { findUnaccountedFolders, unaccountedText, type UnaccountedFolder } from './managedFolders';

export type OlderCause = 'restored' | 'replaced';

export interface OlderFindings {
  cause: OlderCause;
  unaccounted: UnaccountedFolder[];
  unlike: RecordUnlikeFiles[];
}

/** True when the document read lacks the newest activity of the one held: the file went back to an older text. */
export function wentBack(held: InstallManifest, read: InstallManifest): boolean {
  const newest = held.activity[0]?.id;
  return !!newest && !read.activity.some((a) => a.id === newest);
}

/** Checks the document against the disk; the document with what differs noted in its activity, and the findings. */
export async function checkOlderDocument(
  manifest: InstallManifest,
  managedRoot: string,
  cause: OlderCause,
): Promise<{ manifest: InstallManifest; findings: OlderFindings }> {
  const findings = { cause, unaccounted: await findUnaccountedFolders(manifest, managedRoot), unlike: await recordsUnlikeFiles(manifest) };
  // Another window that met the same older file has noted it already.
  if (cause === 'replaced' && manifest.activity[0]?.type === 'manifest_recovered') return { manifest, findings };
  let doc = manifest;
  if (cause === 'replaced') doc = appendActivity(doc, 'manifest_recovered', 'The manifest file was replaced by an older one while the program ran');
  if (findings.unaccounted.length) {
    doc = appendActivity(doc, 'manifest_recovered', `The restored manifest does not list these plugin folders on disk: ${unaccountedText(findings.unaccounted)}`);
  }
  if (findings.unlike.length) {
    doc = appendActivity(doc, 'manifest_recovered', `The restored manifest's records differ from their files on disk: ${unlikeText(findings.unlike)}`);
  }
  return { manifest: doc, findings };
}

// The notice names this many of each; the activity log has them all.
const NAMED_IN_NOTICE = 5;

function listed<T>(items: T[], name: (item: T) => string): string {
  const named = items.slice(0, NAMED_IN_NOTICE).map(name).join('; ');
  const rest = items.length - NAMED_IN_NOTICE;
  return rest > 0 ? t('restore.more', { list: named, count: rest }) : named;
}

/** Tells the user what the older document does not know of; it stays until dismissed. */
export function tellOlderFindings({ cause, unaccounted, unlike }: OlderFindings): void {
  const parts = [
    unaccounted.length ? t('restore.unaccounted', { list: listed(unaccounted, (f) => `${f.pluginName} (${f.path})`) }) : '',
    unlike.length ? t('restore.unlike', { list: listed(unlike, (u) => t('restore.unlikeItem', { name: u.pluginName, recorded: u.recorded, files: u.files })) }) : '',
  ].filter(Boolean);
  if (!parts.length) return;
  const title = t(cause === 'restored' ? 'restore.title' : 'restore.replacedTitle');
  useToastStore.getState().addToast({ type: 'warning', title, message: parts.join(' '), duration: 0 });
}
