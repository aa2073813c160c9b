// Which PowerGrade stills a press-and-hold drags out of a card or row.
import type { InstallationRecord } from '../manifestModel';

const isDrx = (p: string) => p.toLowerCase().endsWith('.drx');
const isAbsolute = (p: string) => p.startsWith('/') || /^[a-zA-Z]:[\\/]/.test(p);

export const canDragOut = (r: InstallationRecord | undefined): r is InstallationRecord =>
  r?.status === 'installed' && r.installedFiles.some(isDrx);

/** A still's name carries the language code as "_zh", "_en_" or a "kivo_zh_" prefix. */
export function matchesLanguage(path: string, code: string | null): boolean {
  if (!code) return true;
  const c = code.toUpperCase() === 'ZHT' ? 'zh' : code.toLowerCase();
  const name = (path.split(/[\\/]/).pop() ?? '').toLowerCase().replace(/\.drx$/, '');
  return name.endsWith(`_${c}`) || name.includes(`_${c}_`) || name.startsWith(`kivo_${c}_`);
}

export function dragPaths(r: InstallationRecord | undefined, language: string | null): string[] {
  if (!canDragOut(r) || !r.installFolder) return [];
  if (r.installedFiles.length === 0) return [r.installFolder];
  const abs = (f: string) => (isAbsolute(f) ? f : `${r.installFolder}/${f}`);
  const byLanguage = language ? (r.installedLanguageFiles?.[language] ?? []).filter(isDrx).map(abs) : [];
  if (byLanguage.length) return byLanguage;
  const stills = r.installedFiles.filter(isDrx).map(abs);
  const named = stills.filter((p) => matchesLanguage(p, language));
  return named.length ? named : stills;
}
