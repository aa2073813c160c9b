import { t, useLang } from '@/shared/i18n';

const SIZES = { sm: 'h-4 w-4 border-2', md: 'h-6 w-6 border-2', lg: 'h-10 w-10 border-[3px]' } as const;

/** A turning ring for work in progress; announced as its label (default "Loading…"). */
export function Spinner({ size = 'md', label, className = '' }: { size?: keyof typeof SIZES; label?: string; className?: string }) {
  useLang();
  return (
    <span
      role="status"
      aria-label={label ?? t('common.loading')}
      className={`inline-block animate-spin rounded-full border-white/15 border-t-amber-300 ${SIZES[size]} ${className}`}
    />
  );
}
