import type { ReactNode } from 'react';

interface EmptyStateProps {
  icon: ReactNode;
  title: string;
  hint?: string;
  children?: ReactNode;
}

/** What a surface shows while it has nothing to list. */
export function EmptyState({ icon, title, hint, children }: EmptyStateProps) {
  return (
    <div className="flex h-full min-h-64 flex-col items-center justify-center gap-3 p-10 text-center">
      <div className="flex h-14 w-14 items-center justify-center rounded-2xl border border-white/10 bg-white/5 text-neutral-300">
        {icon}
      </div>
      <h2 className="font-display text-xl font-semibold text-neutral-100">{title}</h2>
      {hint && <p className="max-w-sm text-sm text-neutral-400">{hint}</p>}
      {children}
    </div>
  );
}
