import { t } from '@/shared/i18n';

interface ComparisonCardProps {
  title: string;
  split: string;
  beforeUrl: string;
  afterUrl: string;
  mode: string;
  caption: string;
  beforeLabel?: string;
  afterLabel?: string;
}

// A missing picture shows a neutral texture instead of a broken image.
const TEXTURE = 'bg-[repeating-linear-gradient(45deg,rgba(255,255,255,0.04)_0_10px,rgba(255,255,255,0.08)_10px_20px)]';

function Picture({ url, className = '' }: { url: string; className?: string }) {
  return url ? (
    <img src={url} alt="" className={`absolute inset-0 h-full w-full object-cover ${className}`} />
  ) : (
    <div data-testid="comparison-texture" className={`absolute inset-0 ${TEXTURE} ${className}`} />
  );
}

const Label = ({ text, side }: { text: string; side: 'left' | 'right' }) => (
  <span className={`absolute bottom-3 ${side === 'left' ? 'left-3' : 'right-3'} rounded bg-black/60 px-2 py-0.5 text-[11px] tracking-widest`}>
    {text}
  </span>
);

/** Before and after in one frame: a fixed split, or a crossfade on hover. */
export function ComparisonCard({ title, split, beforeUrl, afterUrl, mode, caption, beforeLabel = t('detail.before'), afterLabel = t('detail.after') }: ComparisonCardProps) {
  const crossfade = mode === 'crossfade';
  return (
    <figure className="overflow-hidden rounded-2xl border border-white/10 bg-white/[0.03]">
      <div className="group relative aspect-video overflow-hidden" data-testid="comparison">
        <Picture url={beforeUrl} />
        {crossfade ? (
          <Picture url={afterUrl} className="opacity-0 transition-opacity duration-[600ms] group-hover:opacity-100" />
        ) : (
          <>
            <div className="absolute inset-y-0 left-0 overflow-hidden" style={{ width: split }}>
              <div className="relative h-full" style={{ width: `${(100 / parseFloat(split)) * 100}%` }}>
                <Picture url={afterUrl} />
              </div>
            </div>
            <div className="absolute inset-y-0 w-0.5 bg-white/80" style={{ left: split }} />
            <span
              role="img"
              aria-label={t('detail.dragDivider')}
              className="absolute top-1/2 flex h-8 w-8 -translate-x-1/2 -translate-y-1/2 items-center justify-center rounded-full bg-white text-sm text-neutral-900"
              style={{ left: split }}
            >
              ↔
            </span>
          </>
        )}
        <Label text={crossfade ? beforeLabel : afterLabel} side="left" />
        <Label text={crossfade ? afterLabel : beforeLabel} side="right" />
      </div>
      <figcaption className="px-4 py-3 text-sm">
        <strong className="block text-neutral-100" data-user-content={caption === title || undefined}>{title}</strong>
        {caption && caption !== title ? (
          <span className="text-neutral-400" data-user-content>{caption}</span>
        ) : (
          <span className="text-neutral-400">{t(crossfade ? 'detail.hoverCompare' : 'detail.sliderHint')}</span>
        )}
      </figcaption>
    </figure>
  );
}
