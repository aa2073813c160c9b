// The publish section's two pickers: the placement matrix and the related plugins.
import { X } from 'lucide-react';
import { useEffect, useMemo, useState } from 'react';
import { useCatalogStore } from '@/domain/catalog';
import { FEATURE_STYLES, PLACEMENT_SLOTS, type HubPost } from '@/domain/content';
import { t } from '@/shared/i18n';
import { INPUT } from '../plugins/fields';
import { slotLabel, styleLabel } from './contentLabels';
import { activeSlots } from './contentModel';

type Write = (patch: Partial<HubPost>) => void;

export function PlacementMatrix({ post, write }: { post: HubPost; write: Write }) {
  const placements = post.placements ?? {};
  const feature = placements['hub feature'];
  const set = (slot: string, value: { active: boolean; style?: string }) => write({ placements: { ...placements, [slot]: value }, placementsDirty: true });
  return (
    <div className="flex flex-col gap-2" data-testid="placement-matrix">
      <p className="text-xs text-neutral-400">{t('adminContent.placementsOn', { n: activeSlots(post).length })}</p>
      <div className="grid grid-cols-2 gap-1.5 sm:grid-cols-3">
        {PLACEMENT_SLOTS.map((slot) => {
          const on = placements[slot]?.active === true;
          return (
            <button
              key={slot}
              type="button"
              aria-pressed={on}
              onClick={() => set(slot, { ...placements[slot], active: !on })}
              className={`flex flex-col items-start rounded-lg border px-3 py-2 text-left text-xs transition ${on ? 'border-amber-300/40 bg-amber-300/10 text-amber-100' : 'border-white/8 bg-white/2 text-neutral-300 hover:bg-white/5'}`}
            >
              <span className="font-medium">{slotLabel(slot)}</span>
              <span className={on ? 'text-amber-300' : 'text-neutral-500'}>{t(on ? 'adminContent.slotOn' : 'adminContent.slotOff')}</span>
            </button>
          );
        })}
      </div>
      {feature?.active && (
        <div className="flex items-center gap-1.5 text-xs text-neutral-400" role="group" aria-label={slotLabel('hub feature')}>
          {FEATURE_STYLES.map((style) => {
            const current = (feature.style ?? 'cover') === style;
            return (
              <button key={style} type="button" aria-pressed={current} onClick={() => set('hub feature', { active: true, style })} className={`rounded-md px-2.5 py-1 ${current ? 'bg-white/12 text-white' : 'hover:bg-white/5'}`}>
                {styleLabel(style)}
              </button>
            );
          })}
        </div>
      )}
      <p className="text-[11px] text-neutral-500">{t('adminContent.latestNote')}</p>
    </div>
  );
}

export function RelatedPlugins({ post, write }: { post: HubPost; write: Write }) {
  const plugins = useCatalogStore((s) => s.plugins);
  const [query, setQuery] = useState('');
  const chosen = useMemo(() => post.relatedPluginIds ?? [], [post.relatedPluginIds]);
  useEffect(() => {
    if (useCatalogStore.getState().plugins.length === 0) void useCatalogStore.getState().fetchCatalog();
  }, []);
  const full = chosen.length >= 3;
  const q = query.trim().toLowerCase();
  const suggestions = q ? plugins.filter((p) => !chosen.includes(p.id) && (p.name.toLowerCase().includes(q) || p.id.toLowerCase().includes(q))).slice(0, 8) : [];
  const toggle = (id: string) => {
    if (chosen.includes(id)) write({ relatedPluginIds: chosen.filter((x) => x !== id) });
    else if (chosen.length < 3) write({ relatedPluginIds: [...chosen, id] });
    setQuery('');
  };
  return (
    <div className="flex flex-col gap-2" data-testid="related-plugins">
      <div className="flex flex-wrap gap-1.5">
        {chosen.map((id) => (
          <span key={id} className="inline-flex items-center gap-1 rounded-full bg-white/8 px-2 py-0.5 text-xs text-neutral-200">
            {plugins.find((p) => p.id === id)?.name ?? id}
            <button type="button" aria-label={t('adminContent.removeRelated', { id })} onClick={() => toggle(id)} className="text-neutral-400 hover:text-white">
              <X className="h-3 w-3" aria-hidden />
            </button>
          </span>
        ))}
      </div>
      <div className="relative">
        <input aria-label={t('adminContent.relatedLabel')} className={INPUT} disabled={full} placeholder={t(full ? 'adminContent.relatedFull' : 'adminContent.relatedSearch')} value={query} onChange={(e) => setQuery(e.target.value)} />
        {suggestions.length > 0 && (
          <ul className="absolute z-10 mt-1 w-full overflow-hidden rounded-lg border border-white/10 bg-neutral-900 shadow-xl">
            {suggestions.map((p) => (
              <li key={p.id}>
                <button type="button" onClick={() => toggle(p.id)} className="flex w-full justify-between px-3 py-1.5 text-left text-xs text-neutral-200 hover:bg-white/8">
                  <span>{p.name}</span>
                  <span className="text-neutral-500">{p.id}</span>
                </button>
              </li>
            ))}
          </ul>
        )}
      </div>
    </div>
  );
}
