// One install root of the settings screen: its path and target folder, and
// an inline editor (Enter saves, Escape cancels; an empty text clears it).
import { useEffect, useRef, useState } from 'react';
import { Check, Pencil, X } from 'lucide-react';
import { kindTargetFolder, useInstallStore, type InstallKind } from '@/domain/installs';
import { t } from '@/shared/i18n';
import { Button, toast } from '@/shared/ui';

function targetOf(path: string, kind: InstallKind): string {
  if (kind === 'dctl' || kind === 'lut') return kindTargetFolder(path, kind);
  if (kind === 'scripts') return `${path}/Comp`;
  return path;
}

const reasonOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

export function InstallRootRow({ kind }: { kind: InstallKind }) {
  const path = useInstallStore((s) => s.manifest.hostApps.davinciResolve.installRoots[kind].path);
  const setInstallRoot = useInstallStore((s) => s.setInstallRoot);
  const [draft, setDraft] = useState<string | null>(null);
  const inputRef = useRef<HTMLInputElement>(null);
  const KIND = kind.toUpperCase();

  useEffect(() => {
    if (draft !== null) inputRef.current?.focus();
  }, [draft !== null]); // eslint-disable-line react-hooks/exhaustive-deps

  const save = async () => {
    if (draft === null) return;
    const text = draft.trim();
    setDraft(null);
    try {
      // A declined confirmation changes nothing and needs no word.
      if (!(await setInstallRoot(kind, text === '' ? null : text))) return;
      toast.success(t('settings.pathUpdated').replace('{KIND}', KIND));
    } catch (error) {
      toast.error(t('settings.pathSaveFailed').replace('{KIND}', KIND).replace('{reason}', reasonOf(error)));
    }
  };

  return (
    <div data-root-kind={kind} className="rounded-xl border border-white/6 bg-black/20 px-4 py-3">
      <div className="flex items-center justify-between gap-3">
        <span className="shrink-0 text-sm text-neutral-300">{t(`settings.${kind}_root`)}</span>
        {draft === null && (
          <Button variant="ghost" className="!px-2.5 !py-1 text-xs" onClick={() => setDraft(path ?? '')}>
            <Pencil className="h-3.5 w-3.5" aria-hidden />
            {path ? t('settings.edit') : t('settings.set')}
          </Button>
        )}
      </div>
      {draft === null ? (
        <div className="mt-1 min-w-0">
          <p className={`truncate font-mono text-xs ${path ? 'text-neutral-100' : 'text-neutral-500'}`} title={path ?? undefined}>
            {path || t('settings.notConfigured')}
          </p>
          {path && (
            <p className="truncate font-mono text-[11px] text-neutral-500" title={`→ ${targetOf(path, kind)}/`}>
              → {targetOf(path, kind)}/
            </p>
          )}
        </div>
      ) : (
        <div className="mt-2 flex items-center gap-2">
          <input
            ref={inputRef}
            value={draft}
            onChange={(e) => setDraft(e.target.value)}
            onKeyDown={(e) => {
              if (e.key === 'Enter') void save();
              if (e.key === 'Escape') {
                e.stopPropagation();
                e.nativeEvent.stopImmediatePropagation();
                setDraft(null);
              }
            }}
            placeholder={t('settings.enterPath').replace('{type}', KIND)}
            aria-label={t(`settings.${kind}_root`)}
            spellCheck={false}
            className="min-w-0 flex-1 rounded-lg border border-white/10 bg-black/40 px-3 py-1.5 font-mono text-xs text-neutral-100 outline-none focus:border-amber-300/60"
          />
          <button
            type="button"
            title={t('settings.save')}
            aria-label={t('settings.save')}
            onClick={() => void save()}
            className="rounded-lg p-1.5 text-emerald-300 transition hover:bg-white/10"
          >
            <Check className="h-4 w-4" aria-hidden />
          </button>
          <button
            type="button"
            title={t('settings.cancel')}
            aria-label={t('settings.cancel')}
            onClick={() => setDraft(null)}
            className="rounded-lg p-1.5 text-neutral-400 transition hover:bg-white/10 hover:text-white"
          >
            <X className="h-4 w-4" aria-hidden />
          </button>
        </div>
      )}
    </div>
  );
}
