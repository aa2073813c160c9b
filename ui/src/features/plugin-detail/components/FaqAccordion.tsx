import { useState } from 'react';
import { ChevronDown } from 'lucide-react';

/** Questions and answers, one open at a time. */
export function FaqAccordion({ items }: { items: { q: string; a: string }[] }) {
  const [open, setOpen] = useState<number | null>(null);
  return (
    <div className="divide-y divide-white/10 rounded-2xl border border-white/10">
      {items.map((item, i) => (
        <div key={i}>
          <button
            type="button"
            aria-expanded={open === i}
            onClick={() => setOpen(open === i ? null : i)}
            className="flex w-full items-center justify-between gap-3 px-4 py-3 text-left text-sm font-medium text-neutral-100 hover:bg-white/5"
          >
            {item.q || '—'}
            <ChevronDown className={`h-4 w-4 shrink-0 transition ${open === i ? 'rotate-180' : ''}`} />
          </button>
          {open === i && <p className="px-4 pb-4 text-sm text-neutral-300">{item.a}</p>}
        </div>
      ))}
    </div>
  );
}
