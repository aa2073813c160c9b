// The sign-in dialog: one card for signing in, registering, resetting a
// password and the signed-in account changes, driven by the auth store's
// open flag and mode.
import { useCallback, useEffect, useRef } from 'react';
import { X } from 'lucide-react';
import { useAuthStore, type AuthModalMode } from '@/domain/auth';
import { t, useLang } from '@/shared/i18n';
import { useModalLayer } from '@/shared/ui';
import { NO_DRAG_REGION } from '@/shared/window';
import { fill } from '../lib/fill';
import { useAuthForm, type AuthForm } from '../lib/useAuthForm';
import { AuthFields } from './AuthFields';
import { TextLink } from './formParts';

const HEADINGS: Record<Exclude<AuthModalMode, 'totpSetup' | 'bind'>, [title: string, subtitle: string, submit: string]> = {
  login: ['auth.signIn', 'auth.signInSubtitle', 'auth.submitLogin'],
  register: ['auth.createAccount', 'auth.createAccountSubtitle', 'auth.submitRegister'],
  forgot: ['auth.resetPassword', 'auth.resetPasswordSubtitle', 'auth.submitReset'],
  changePassword: ['auth.changePassword', 'auth.changePasswordSubtitle', 'auth.submitChangePassword'],
  changeEmail: ['auth.changeEmail', 'auth.changeEmailSubtitle', 'auth.submitChangeEmail'],
  changePhone: ['auth.changePhone', 'auth.changePhoneSubtitle', 'auth.submitChangePhone'],
};

const TOTP_HEADINGS: Record<1 | 2 | 3, [string, string, string]> = {
  1: ['auth.setupAuth', 'auth.setupAuthStep1', 'auth.submitContinue'],
  2: ['auth.setupAuthStep2', 'auth.setupAuthStep2', 'auth.submitEnableAuth'],
  3: ['auth.setupAuthStep3', 'auth.setupAuthStep3', 'auth.submitDone'],
};

function headings(form: AuthForm): { title: string; subtitle: string; submit: string } {
  if (form.mode === 'bind') {
    const label = t(form.bindKind === 'phone' ? 'security.phone' : 'security.email');
    return { title: fill('auth.addBind', 'label', label), subtitle: t('auth.addBindSubtitle'), submit: fill('auth.submitAdd', 'label', label) };
  }
  const [title, subtitle, submit] = form.mode === 'totpSetup' ? TOTP_HEADINGS[form.totp.step] : HEADINGS[form.mode];
  return { title: t(title), subtitle: t(subtitle), submit: t(submit) };
}

function Footer({ mode }: { mode: AuthModalMode }) {
  const setMode = useAuthStore((s) => s.setAuthModalMode);
  const line = (lead: string, link: string, to: AuthModalMode) => (
    <p>
      {t(lead)} <TextLink onClick={() => setMode(to)}>{t(link)}</TextLink>
    </p>
  );
  return (
    <div className="mt-5 space-y-1.5 border-t border-white/8 pt-4 text-center text-xs text-neutral-500">
      {mode === 'login' && (
        <>
          <p>
            <TextLink onClick={() => setMode('forgot')}>{t('auth.forgotPassword')}</TextLink>
          </p>
          {line('auth.noAccount', 'auth.createOne', 'register')}
        </>
      )}
      {mode === 'forgot' && line('auth.remembered', 'auth.signInLink', 'login')}
      {mode !== 'login' && mode !== 'forgot' && line('auth.alreadyHaveAccount', 'auth.signInLink', 'login')}
    </div>
  );
}

interface FormProps {
  mode: AuthModalMode;
  initialNotice: string | null;
  handOver: (mode: AuthModalMode, notice: string | null) => void;
}

function AuthModalForm({ mode, initialNotice, handOver }: FormProps) {
  const form = useAuthForm(mode, initialNotice, handOver);
  const { isLoading, error, user } = useAuthStore();
  const { title, subtitle, submit } = headings(form);
  const tone = error
    ? 'border-rose-400/30 bg-rose-500/10 text-rose-200'
    : form.notice?.problem
      ? 'border-amber-400/30 bg-amber-500/10 text-amber-100'
      : 'border-emerald-400/30 bg-emerald-500/10 text-emerald-200';
  const message = error ?? form.notice?.text;
  return (
    <>
      <h2 id="auth-modal-title" className="font-display pr-8 text-2xl font-semibold text-neutral-50">
        {title}
      </h2>
      {subtitle !== title && <p className="mt-1 text-sm text-neutral-400">{subtitle}</p>}
      <div aria-live="polite">
        {message && (
          <p role={error ? 'alert' : 'status'} data-testid="auth-message" className={`mt-4 rounded-xl border px-3.5 py-2.5 text-sm ${tone}`}>
            {message}
          </p>
        )}
      </div>
      <form onSubmit={form.submit} className="mt-5 space-y-4">
        <AuthFields form={form} busy={isLoading} />
        <button
          type="submit"
          disabled={isLoading}
          className="mt-2 w-full rounded-xl bg-amber-300 px-4 py-3 text-sm font-semibold text-neutral-950 transition hover:bg-amber-200 disabled:cursor-not-allowed disabled:opacity-60"
        >
          {isLoading ? t('auth.pleaseWait') : submit}
        </button>
      </form>
      {!user && <Footer mode={mode} />}
    </>
  );
}

/** The sign-in dialog of every window; open, mode and results come from the auth store. */
export function AuthModal() {
  useLang();
  const open = useAuthStore((s) => s.isAuthModalOpen);
  const mode = useAuthStore((s) => s.authModalMode);
  const close = useAuthStore((s) => s.closeAuthModal);
  const { layerRef, handleBackdropClick } = useModalLayer(open, close);
  // A notice handed from one mode to the next (the reset's "sign in now").
  const handed = useRef<{ mode: AuthModalMode; notice: string } | null>(null);
  const handOver = useCallback((next: AuthModalMode, notice: string | null) => {
    handed.current = notice ? { mode: next, notice } : null;
  }, []);
  const initialNotice = handed.current?.mode === mode ? handed.current.notice : null;
  useEffect(() => {
    if (handed.current?.mode === mode) handed.current = null;
  }, [mode]);
  useEffect(() => {
    if (!open) handed.current = null;
  }, [open]);

  if (!open) return null;
  return (
    <div
      ref={layerRef}
      onClick={handleBackdropClick}
      {...NO_DRAG_REGION}
      data-testid="auth-modal"
      className="fixed inset-0 z-[8000] flex items-center justify-center overflow-y-auto bg-black/60 p-6 backdrop-blur-md"
    >
      <section
        role="dialog"
        aria-modal="true"
        aria-labelledby="auth-modal-title"
        className="relative my-auto w-full max-w-md rounded-3xl border border-white/10 bg-neutral-900/95 p-8 shadow-2xl shadow-black/70"
      >
        {/* The close button comes last so that the first field takes the focus. */}
        <AuthModalForm key={mode} mode={mode} initialNotice={initialNotice} handOver={handOver} />
        <button
          type="button"
          aria-label="Close auth modal"
          onClick={close}
          className="absolute top-4 right-4 rounded-lg p-1.5 text-neutral-400 transition hover:bg-white/10 hover:text-white"
        >
          <X className="h-4 w-4" aria-hidden />
        </button>
      </section>
    </div>
  );
}
