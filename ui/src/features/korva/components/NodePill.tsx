// One node as a capsule: drawn on when selected; dimmed ones are read-only.
interface NodePillProps {
  label: string;
  selected: boolean;
  onClick?: () => void;
  dimmed?: boolean;
}

export function NodePill({ label, selected, onClick, dimmed = false }: NodePillProps) {
  const look = selected
    ? 'border-amber-300/70 bg-amber-300/15 text-amber-100'
    : 'border-white/10 bg-white/[0.03] text-neutral-400 hover:border-white/25 hover:text-neutral-200';
  if (dimmed) {
    return (
      <span className="max-w-48 truncate rounded-full border border-white/10 bg-white/[0.04] px-2.5 py-0.5 text-xs text-neutral-400" title={label}>
        {label}
      </span>
    );
  }
  return (
    <button
      type="button"
      aria-pressed={selected}
      onClick={onClick}
      title={label}
      className={`max-w-48 truncate rounded-full border px-2.5 py-0.5 text-xs transition ${look}`}
    >
      {label}
    </button>
  );
}
