// The fields of the sign-in dialog, top to bottom, by mode.
import type { ReactNode } from 'react';
import { openOutside } from '@/domain/content';
import { t } from '@/shared/i18n';
import { fill } from '../lib/fill';
import { EXAMPLE_EMAIL, LEGAL_PAGES, type LegalPage } from '../lib/legalPages';
import type { AuthForm } from '../lib/useAuthForm';
import { CheckBox, CodeInput, Field, SendCodeButton, TextInput, TextLink } from './formParts';
import { TotpSetupStep } from './TotpSetupStep';

const has = (form: AuthForm, ...modes: AuthForm['mode'][]) => modes.includes(form.mode);

function targetLabel(form: AuthForm): string {
  if (form.mode === 'changeEmail') return t('auth.newEmail');
  if (form.mode === 'changePhone') return t('auth.newPhone');
  return t('auth.emailOrPhone');
}

function targetPlaceholder(form: AuthForm): string {
  switch (form.mode) {
    case 'bind':
      return form.bindKind === 'phone' ? t('auth.phonePlaceholder') : EXAMPLE_EMAIL;
    case 'register':
    case 'forgot':
      return t('auth.phoneOrEmailPlaceholder');
    case 'changeEmail':
      return t('auth.newEmail').toLowerCase();
    case 'changePhone':
      return t('auth.newPhonePlaceholder');
    default:
      return t('auth.emailOrPhone');
  }
}

function targetHint(form: AuthForm): string | undefined {
  if (form.mode === 'register') return t('auth.phoneHint');
  if (form.mode === 'bind') return t(form.bindKind === 'phone' ? 'auth.bindPhoneHint' : 'auth.bindEmailHint');
  return undefined;
}

/** "Code sent to …" once a code went out, else the given fallback. */
const sentOr = (masked: string | undefined, fallback: string) => (masked ? fill('auth.codeSentTo', 'target', masked) : fallback);

function CurrentTargetCode({ form, busy }: { form: AuthForm; busy: boolean }) {
  const email = form.mode === 'changeEmail';
  const current = (email ? form.user?.email : form.user?.phone) ?? '';
  return (
    <Field
      label={t(email ? 'auth.currentEmailCode' : 'auth.currentPhoneCode')}
      hint={sentOr(form.masked.old, fill('auth.enterCodeSentTo', 'target', current))}
      action={<SendCodeButton secondsLeft={form.countdowns.old} busy={busy} onSend={form.sendOld} />}
    >
      {(id) => <CodeInput id={id} name="oldCode" value={form.fields.oldCode} onValue={(v) => form.set('oldCode', v)} placeholder={t('auth.codePlaceholder')} />}
    </Field>
  );
}

function MainCode({ form, busy }: { form: AuthForm; busy: boolean }) {
  const authenticator = form.mode === 'changePassword' && !form.user?.phone;
  if (authenticator) {
    return (
      <Field label={t('auth.authenticatorCode')} hint={t('auth.enterCodeFromApp')}>
        {(id) => <CodeInput id={id} name="code" value={form.fields.code} onValue={(v) => form.set('code', v)} placeholder={t('auth.authCodePlaceholder')} />}
      </Field>
    );
  }
  return (
    <Field
      label={t('auth.verificationCode')}
      hint={sentOr(form.masked.main, t('auth.codeValidHint'))}
      action={<SendCodeButton secondsLeft={form.countdowns.main} busy={busy} onSend={form.sendMain} />}
    >
      {(id) => <CodeInput id={id} name="code" value={form.fields.code} onValue={(v) => form.set('code', v)} placeholder={t('auth.codePlaceholder')} />}
    </Field>
  );
}

function SecondFactorCode({ form, busy }: { form: AuthForm; busy: boolean }) {
  const totp = form.demand.factor === 'totp';
  const hint = totp ? t('auth.enterCodeFromApp') : sentOr(form.masked.second, t('auth.phoneCodeWillSend'));
  return (
    <Field
      label={t(totp ? 'auth.authenticatorCode' : 'auth.phoneCodeRequired')}
      hint={hint}
      action={totp ? undefined : <SendCodeButton secondsLeft={form.countdowns.second} busy={busy} onSend={form.sendSecond} />}
    >
      {(id) => (
        <CodeInput
          id={id}
          name="secondCode"
          value={form.fields.secondCode}
          onValue={(v) => form.set('secondCode', v)}
          placeholder={t(totp ? 'auth.authCodePlaceholder' : 'auth.phoneSecondFactorPlaceholder')}
        />
      )}
    </Field>
  );
}

function LegalLink({ page, textKey }: { page: LegalPage; textKey: string }) {
  return <TextLink onClick={() => openOutside(LEGAL_PAGES[page])}>{t(textKey)}</TextLink>;
}

function Agreement({ form }: { form: AuthForm }) {
  return (
    <div className="space-y-1.5">
      <CheckBox checked={form.fields.agreed} onChange={(on) => form.set('agreed', on)}>
        {t('auth.agreePrefix')} <LegalLink page="terms" textKey="auth.agreeTermsTitle" /> {t('auth.agreeConnector')}{' '}
        <LegalLink page="privacy" textKey="auth.agreePrivacyTitle" /> {t('auth.agreePicsConnector')}{' '}
        <LegalLink page="pics" textKey="auth.agreePicsTitle" />
      </CheckBox>
      <p className="pl-6.5 text-xs text-neutral-500">{t('auth.ageConfirm')}</p>
    </div>
  );
}

export function AuthFields({ form, busy }: { form: AuthForm; busy: boolean }) {
  const { fields, set } = form;
  const login = form.mode === 'login';
  const parts: ReactNode[] = [];

  if (form.mode === 'totpSetup') return <TotpSetupStep form={form} busy={busy} />;

  if (has(form, 'register')) {
    parts.push(
      <Field key="name" label={t('auth.displayName')}>
        {(id) => <TextInput id={id} name="displayName" required autoComplete="nickname" value={fields.displayName} onValue={(v) => set('displayName', v)} placeholder={t('auth.namePlaceholder')} />}
      </Field>,
    );
  }
  if (has(form, 'changeEmail', 'changePhone')) parts.push(<CurrentTargetCode key="old" form={form} busy={busy} />);
  if (has(form, 'login', 'register', 'forgot', 'bind', 'changeEmail', 'changePhone')) {
    parts.push(
      <Field key="target" label={targetLabel(form)} hint={targetHint(form)}>
        {(id) => (
          <TextInput
            id={id}
            name="target"
            required
            autoComplete="username"
            value={fields.target}
            onValue={(v) => set('target', v)}
            placeholder={targetPlaceholder(form)}
          />
        )}
      </Field>,
    );
  }
  if (has(form, 'changePassword')) {
    parts.push(
      <Field key="current" label={t('auth.currentPassword')}>
        {(id) => <TextInput id={id} name="currentPassword" type="password" required autoComplete="current-password" value={fields.currentPassword} onValue={(v) => set('currentPassword', v)} />}
      </Field>,
    );
  }
  if (has(form, 'login', 'register', 'forgot', 'changePassword')) {
    parts.push(
      <Field key="password" label={t(form.mode === 'changePassword' ? 'auth.newPassword' : 'auth.password')}>
        {(id) => (
          <TextInput
            id={id}
            name="password"
            type="password"
            required
            minLength={login ? 1 : 8}
            autoComplete={login ? 'current-password' : 'new-password'}
            value={fields.password}
            onValue={(v) => set('password', v)}
            placeholder={t(login ? 'auth.passwordPlaceholder' : 'auth.newPasswordPlaceholder')}
          />
        )}
      </Field>,
    );
  }
  if (login) {
    parts.push(
      <CheckBox key="remember" checked={fields.remember} onChange={(on) => set('remember', on)}>
        {t('auth.rememberMe')}
      </CheckBox>,
    );
  }
  if (has(form, 'register', 'changePassword', 'forgot')) {
    parts.push(
      <Field key="confirm" label={t('auth.confirmPassword')}>
        {(id) => (
          <TextInput id={id} name="confirm" type="password" required minLength={8} autoComplete="new-password" value={fields.confirm} onValue={(v) => set('confirm', v)} placeholder={t('auth.confirmPlaceholder')} />
        )}
      </Field>,
    );
  }
  if (has(form, 'register', 'forgot', 'changePassword', 'bind', 'changeEmail', 'changePhone')) parts.push(<MainCode key="code" form={form} busy={busy} />);
  if (form.mode === 'forgot' && form.demand.required) parts.push(<SecondFactorCode key="second" form={form} busy={busy} />);
  if (form.mode === 'register') parts.push(<Agreement key="agree" form={form} />);

  return <>{parts}</>;
}
