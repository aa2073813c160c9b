// What lies over the main area while outside files are dragged over it.
import { FlaskConical, FolderOpen, Film, Palette } from 'lucide-react';
import { KIND_LABELS, type InstallKind } from '@/domain/installs';
import { t } from '@/shared/i18n';

export function DropOverlay({ types }: { types: InstallKind[] }) {
  // Drawn icons: the desktop may have no colour emoji font.
  const Icon = types.includes('lut') ? Film : types.includes('dctl') ? FlaskConical : types.includes('powergrade') ? Palette : FolderOpen;
  const subtitle = types.length ? types.map((k) => KIND_LABELS[k]).join(' / ') : 'LUT · DCTL · PowerGrade';
  return (
    <div data-drop-overlay className="pointer-events-none absolute inset-0 z-20 flex flex-col items-center justify-center gap-2 rounded-xl border-2 border-dashed border-amber-300/60 bg-neutral-950/80 backdrop-blur-sm">
      <Icon className="h-10 w-10 text-amber-200" aria-hidden />
      <p className="text-lg font-semibold text-amber-100">{t('mgr.dropTitle')}</p>
      <p className="text-sm text-neutral-400">{subtitle}</p>
    </div>
  );
}
