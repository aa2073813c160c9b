import type { ReactNode } from 'react';

/** A panel's heading, its line of explanation and its tools on the right. */
export function PanelHeader({ title, desc, children }: { title: string; desc: string; children?: ReactNode }) {
  return (
    <header className="mb-5 flex flex-wrap items-end justify-between gap-3">
      <div className="min-w-0">
        <h1 className="font-display text-2xl font-semibold text-neutral-50">{title}</h1>
        <p className="mt-1 text-sm text-neutral-400">{desc}</p>
      </div>
      {children && <div className="flex items-center gap-2">{children}</div>}
    </header>
  );
}

const TABLE = 'w-full text-left text-sm';
const TH = 'border-b border-white/8 px-3 py-2 text-xs font-medium tracking-wide text-neutral-500 uppercase';
export const TD = 'border-b border-white/5 px-3 py-2 align-top text-neutral-200';

/** A table area's single line: loading, failure or nothing found. */
function TableNote({ children, error = false }: { children: ReactNode; error?: boolean }) {
  return (
    <p role={error ? 'alert' : undefined} className={`rounded-xl border border-white/8 p-6 text-center text-sm ${error ? 'text-rose-300' : 'text-neutral-400'}`}>
      {children}
    </p>
  );
}

/**
 * A panel's table, or in its place the one line that says why it has no rows:
 * still loading, the failure, or nothing found (the first that applies).
 */
export function AdminTable({ loading, error, empty, columns, children }: { loading: string | false; error: string | null; empty: string | false; columns: string[]; children: ReactNode }) {
  if (loading) return <TableNote>{loading}</TableNote>;
  if (error) return <TableNote error>{error}</TableNote>;
  if (empty) return <TableNote>{empty}</TableNote>;
  return (
    <table className={TABLE}>
      <thead>
        <tr>
          {columns.map((c) => (
            <th key={c} className={TH}>{c}</th>
          ))}
        </tr>
      </thead>
      <tbody>{children}</tbody>
    </table>
  );
}
