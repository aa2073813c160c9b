import { forwardRef, type ButtonHTMLAttributes } from 'react';

export type ButtonVariant = 'primary' | 'secondary' | 'danger' | 'ghost';

const VARIANTS: Record<ButtonVariant, string> = {
  primary: 'bg-amber-300 text-neutral-950 hover:bg-amber-200 focus-visible:ring-amber-200/60',
  secondary: 'border border-white/10 bg-white/5 text-neutral-100 hover:bg-white/10 focus-visible:ring-white/30',
  danger: 'bg-rose-500 text-white hover:bg-rose-400 focus-visible:ring-rose-300/60',
  ghost: 'text-neutral-300 hover:bg-white/10 hover:text-white focus-visible:ring-white/30',
};

interface ButtonProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  variant?: ButtonVariant;
}

export const Button = forwardRef<HTMLButtonElement, ButtonProps>(function Button(
  { variant = 'secondary', className = '', type = 'button', ...rest },
  ref,
) {
  return (
    <button
      ref={ref}
      type={type}
      className={`inline-flex items-center justify-center gap-2 rounded-lg px-4 py-2 text-sm font-medium transition outline-none focus-visible:ring-2 disabled:cursor-not-allowed disabled:opacity-50 ${VARIANTS[variant]} ${className}`}
      {...rest}
    />
  );
});
