// Small building blocks of the account forms: a labelled field with its hint,
// a text input, a code input with its send button, and a check box.
import { useId, type InputHTMLAttributes, type ReactNode } from 'react';
import { t } from '@/shared/i18n';
import { codeDigits } from '../lib/identifiers';
import { fill } from '../lib/fill';

const INPUT =
  'w-full min-w-0 rounded-xl border border-white/10 bg-black/30 px-3.5 py-2.5 text-sm text-neutral-100 placeholder:text-neutral-500 outline-none transition focus:border-amber-300/60 focus:ring-2 focus:ring-amber-300/20';

interface FieldProps {
  label: string;
  hint?: ReactNode;
  action?: ReactNode;
  children: (id: string) => ReactNode;
}

/** A label, the control (with an optional button beside it) and a hint below. */
export function Field({ label, hint, action, children }: FieldProps) {
  const id = useId();
  return (
    <div className="space-y-1.5">
      <label htmlFor={id} className="block text-xs font-medium tracking-wide text-neutral-400">
        {label}
      </label>
      <div className="flex gap-2">
        {children(id)}
        {action}
      </div>
      {hint && <p className="text-xs leading-snug text-neutral-500">{hint}</p>}
    </div>
  );
}

type InputProps = Omit<InputHTMLAttributes<HTMLInputElement>, 'onChange' | 'value'> & {
  value: string;
  onValue: (value: string) => void;
};

export function TextInput({ value, onValue, className = '', ...rest }: InputProps) {
  return (
    <input
      {...rest}
      value={value}
      onChange={(event) => onValue(event.target.value)}
      className={`${INPUT} ${className}`}
    />
  );
}

/** A six-digit code: keeps digits only, at most six, and the form wants all six. */
export function CodeInput({ value, onValue, ...rest }: InputProps) {
  return (
    <TextInput
      {...rest}
      value={value}
      onValue={(typed) => onValue(codeDigits(typed))}
      inputMode="numeric"
      autoComplete="one-time-code"
      required
      pattern="\d{6}"
      minLength={6}
      maxLength={6}
      className="font-mono tracking-[0.3em] placeholder:font-sans placeholder:tracking-normal"
    />
  );
}

/** Sends a code; disabled while busy or while its countdown runs. */
export function SendCodeButton({ secondsLeft, busy, onSend }: { secondsLeft: number; busy: boolean; onSend: () => void }) {
  return (
    <button
      type="button"
      onClick={onSend}
      disabled={busy || secondsLeft > 0}
      className="shrink-0 rounded-xl border border-amber-300/30 bg-amber-300/10 px-3.5 text-xs font-medium whitespace-nowrap text-amber-200 transition hover:bg-amber-300/20 disabled:cursor-not-allowed disabled:border-white/10 disabled:bg-white/5 disabled:text-neutral-500"
    >
      {secondsLeft > 0 ? fill('auth.resendIn', 's', secondsLeft) : t('auth.sendCode')}
    </button>
  );
}

export function CheckBox({ checked, onChange, children }: { checked: boolean; onChange: (on: boolean) => void; children: ReactNode }) {
  return (
    <label className="flex cursor-pointer items-start gap-2.5 text-xs leading-relaxed text-neutral-400">
      <input
        type="checkbox"
        checked={checked}
        onChange={(event) => onChange(event.target.checked)}
        className="mt-0.5 h-4 w-4 shrink-0 accent-amber-300"
      />
      <span>{children}</span>
    </label>
  );
}

/** A link-styled button inside running text. */
export function TextLink({ onClick, children }: { onClick: () => void; children: ReactNode }) {
  return (
    <button type="button" onClick={onClick} className="font-medium text-amber-200 underline-offset-2 transition hover:text-amber-100 hover:underline">
      {children}
    </button>
  );
}
