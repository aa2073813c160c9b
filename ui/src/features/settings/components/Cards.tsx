// The cards and rows the settings, support and donation screens are made of.
import type { ReactNode } from 'react';

/** One titled card inside an overlay. */
export function Card({ title, hint, icon, action, children }: { title: string; hint?: string; icon?: ReactNode; action?: ReactNode; children: ReactNode }) {
  return (
    <section className="rounded-2xl border border-white/8 bg-white/[0.03] p-5">
      <div className="flex items-start justify-between gap-4">
        <div className="min-w-0">
          <h3 className="flex items-center gap-2 text-xs font-semibold tracking-[0.14em] text-neutral-400 uppercase">
            {icon}
            {title}
          </h3>
          {hint && <p className="mt-1 text-xs text-neutral-500">{hint}</p>}
        </div>
        {action}
      </div>
      <div className="mt-4 space-y-3">{children}</div>
    </section>
  );
}

/** A label on the left, its value or control on the right. */
export function Row({ label, children }: { label: ReactNode; children: ReactNode }) {
  return (
    <div className="flex min-h-8 items-center justify-between gap-4 text-sm">
      <span className="shrink-0 text-neutral-300">{label}</span>
      <span className="min-w-0 text-right text-neutral-100">{children}</span>
    </div>
  );
}
