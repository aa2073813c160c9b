import { X } from 'lucide-react';

/** The small round close control of dialogs and popout frames. */
export function CloseButton({ label, onClick }: { label: string; onClick: () => void }) {
  return (
    <button
      type="button"
      aria-label={label}
      onClick={onClick}
      className="rounded-lg p-1.5 text-neutral-400 transition hover:bg-white/10 hover:text-white"
    >
      <X className="h-4 w-4" aria-hidden />
    </button>
  );
}
