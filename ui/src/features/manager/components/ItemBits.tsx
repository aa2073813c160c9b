// Small pieces that cards and rows share: the selection box, the star and
// the status badge.
import { Star, Tag as TagIcon } from 'lucide-react';
import type { InstallationRecord } from '@/domain/installs';
import { t } from '@/shared/i18n';
import { hasError } from '../lib/managerView';
import type { ItemEnv } from './itemEnv';

export function SelectBox({ id, env }: { id: string; env: ItemEnv }) {
  if (!env.multiSelect) return null;
  return (
    <input
      type="checkbox"
      aria-label={id}
      checked={env.selected.has(id)}
      onChange={() => env.toggleSelect(id)}
      onClick={(e) => e.stopPropagation()}
      className="h-3.5 w-3.5 shrink-0 accent-amber-300"
    />
  );
}

export function FavoriteStar({ id, env }: { id: string; env: ItemEnv }) {
  const on = env.favorites.has(id);
  const label = on ? t('mgr.removeFavorite') : t('mgr.addFavorite');
  return (
    <button
      type="button"
      title={label}
      aria-label={label}
      aria-pressed={on}
      onClick={(e) => {
        e.stopPropagation();
        env.toggleFavorite(id);
      }}
      className={`shrink-0 rounded p-0.5 transition hover:bg-white/10 ${on ? 'text-amber-300' : 'text-neutral-500 hover:text-neutral-200'}`}
    >
      <Star className="h-3.5 w-3.5" fill={on ? 'currentColor' : 'none'} />
    </button>
  );
}

export function StatusBadge({ record }: { record: InstallationRecord }) {
  const [key, tone] = hasError(record)
    ? ['manager.statusAttention', 'border-rose-400/40 text-rose-300']
    : record.status === 'disabled'
      ? ['manager.statusDisabled', 'border-white/15 text-neutral-400']
      : ['manager.statusEnabled', 'border-emerald-400/30 text-emerald-300'];
  return <span className={`shrink-0 rounded-full border px-2 py-0.5 text-[10px] font-medium ${tone}`}>{t(key)}</span>;
}

export const isDraggableStill = (r: InstallationRecord) =>
  r.status === 'installed' && r.installedFiles.some((f) => f.toLowerCase().endsWith('.drx'));

export function AddTagButton({ id, env, className }: { id: string; env: ItemEnv; className: string }) {
  return (
    <button
      type="button"
      title={t('mgr.addTag')}
      aria-label={t('mgr.addTag')}
      onClick={(e) => env.openTagPicker(id, e.currentTarget.getBoundingClientRect())}
      className={`text-neutral-500 hover:bg-white/10 hover:text-neutral-200 ${className}`}
    >
      <TagIcon className="mx-auto h-3.5 w-3.5" />
    </button>
  );
}
