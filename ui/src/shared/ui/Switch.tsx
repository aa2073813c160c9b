interface SwitchProps {
  checked: boolean;
  onChange: (checked: boolean) => void;
  /** The accessible name; shown beside the switch unless `hideLabel`. */
  label: string;
  hideLabel?: boolean;
  disabled?: boolean;
  className?: string;
}

/** An on/off switch (role "switch"), for settings that apply at once. */
export function Switch({ checked, onChange, label, hideLabel = false, disabled = false, className = '' }: SwitchProps) {
  return (
    <label className={`inline-flex items-center gap-3 ${disabled ? 'opacity-50' : 'cursor-pointer'} ${className}`}>
      {!hideLabel && <span className="text-sm text-neutral-200">{label}</span>}
      <button
        type="button"
        role="switch"
        aria-checked={checked}
        aria-label={hideLabel ? label : undefined}
        disabled={disabled}
        onClick={() => onChange(!checked)}
        className={`relative h-6 w-11 shrink-0 rounded-full border transition outline-none focus-visible:ring-2 focus-visible:ring-amber-200/60 disabled:cursor-not-allowed ${
          checked ? 'border-amber-300/60 bg-amber-300' : 'border-white/10 bg-white/10'
        }`}
      >
        <span
          aria-hidden
          className={`absolute top-0.5 left-0.5 h-4.5 w-4.5 rounded-full shadow transition-transform ${
            checked ? 'translate-x-5 bg-neutral-950' : 'bg-neutral-300'
          }`}
        />
      </button>
    </label>
  );
}
