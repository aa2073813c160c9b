// What lies over the main area while outside files are dragged over it.
import { KIND_LABELS, type InstallKind } from '@/domain/installs';
import { t } from '@/shared/i18n';

export function DropOverlay({ types }: { types: InstallKind[] }) {
  const icon = types.includes('lut') ? '🎞️' : types.includes('dctl') ? '🧪' : types.includes('powergrade') ? '🎨' : '📁';
  const subtitle = types.length ? types.map((k) => KIND_LABELS[k]).join(' / ') : 'LUT · DCTL · PowerGrade';
  return (
    <div data-drop-overlay className="pointer-events-none absolute inset-0 z-20 flex flex-col items-center justify-center gap-2 rounded-xl border-2 border-dashed border-amber-300/60 bg-neutral-950/80 backdrop-blur-sm">
      <span className="text-4xl" aria-hidden>{icon}</span>
      <p className="text-lg font-semibold text-amber-100">{t('mgr.dropTitle')}</p>
      <p className="text-sm text-neutral-400">{subtitle}</p>
    </div>
  );
}
