// The sign-in dialog's form for one mode: its fields, the three send buttons
// with their countdowns, and the checks and account calls of its submit.
// The dialog mounts a fresh form for every opening and every mode, so all of
// this starts over then.
import { useState, type FormEvent } from 'react';
import { AuthApiError, useAuthStore, type AuthModalMode, type SecondFactor, type VerifyPurpose } from '@/domain/auth';
import { t } from '@/shared/i18n';
import { fill } from './fill';
import { bindKind, isEmail, isEmailOrPhone, isMainlandPhone, isStrongPassword, securityLevel } from './identifiers';
import { useCountdown } from './useCountdown';

export interface AuthFormFields {
  target: string;
  password: string;
  confirm: string;
  currentPassword: string;
  displayName: string;
  code: string;
  oldCode: string;
  secondCode: string;
  agreed: boolean;
  remember: boolean;
}

export interface TotpProgress {
  step: 1 | 2 | 3;
  secret: string;
  otpauthUri: string;
  backupCodes: string[];
}

export interface SecondFactorDemand {
  required: boolean;
  factor: SecondFactor;
}

/** The dialog's own message: news in green, a failed check of the form in amber. */
export interface Notice {
  text: string;
  problem: boolean;
}

const news = (text: string): Notice => ({ text, problem: false });

interface MaskedTargets {
  main?: string;
  old?: string;
  second?: string;
}

const EMPTY_FIELDS: AuthFormFields = {
  target: '',
  password: '',
  confirm: '',
  currentPassword: '',
  displayName: '',
  code: '',
  oldCode: '',
  secondCode: '',
  agreed: false,
  remember: true,
};

const MAIN_PURPOSE: Partial<Record<AuthModalMode, VerifyPurpose>> = {
  changeEmail: 'change_email_new',
  changePhone: 'change_phone_new',
  register: 'register',
  forgot: 'reset_password',
  bind: 'bind',
};

/**
 * handOver: called with the notice the next mode should open with, before
 * a step that may change the mode (a successful reset switches to sign-in).
 */
export function useAuthForm(mode: AuthModalMode, initialNotice: string | null, handOver: (mode: AuthModalMode, notice: string | null) => void) {
  const store = useAuthStore();
  const { user } = store;
  const [fields, setFields] = useState<AuthFormFields>(EMPTY_FIELDS);
  const [totp, setTotp] = useState<TotpProgress>({ step: 1, secret: '', otpauthUri: '', backupCodes: [] });
  const [demand, setDemand] = useState<SecondFactorDemand>({ required: false, factor: 'sms' });
  const [masked, setMasked] = useState<MaskedTargets>({});
  const [notice, setNotice] = useState<Notice | null>(initialNotice ? news(initialNotice) : null);
  const [mainLeft, startMain] = useCountdown();
  const [oldLeft, startOld] = useCountdown();
  const [secondLeft, startSecond] = useCountdown();

  const set = <K extends keyof AuthFormFields>(name: K, value: AuthFormFields[K]) =>
    setFields((f) => ({ ...f, [name]: name === 'target' ? String(value).trim() : value }));

  /** A local check failed: its notice replaces whatever the area showed. */
  const say = (key: string) => {
    store.clearError();
    setNotice({ text: t(key), problem: true });
  };

  /** Asks for a code; a failure is already in the store's error. */
  async function requestCode(target: string, purpose: VerifyPurpose) {
    try {
      return await store.requestVerifyCode(target, purpose);
    } catch {
      return null;
    }
  }

  async function sendMain() {
    let target = fields.target;
    let purpose = MAIN_PURPOSE[mode];
    if (mode === 'changePassword') {
      if (!user?.phone) return say('auth.noPhoneLinked');
      target = user.phone;
      purpose = 'change_password';
    } else if (mode === 'totpSetup') {
      const own = user?.email || user?.phone;
      if (!own) return say('auth.noIdentifier');
      target = own;
      purpose = 'totp_bind';
    } else if (!isEmailOrPhone(target)) {
      return say('auth.enterValidTarget');
    }
    if (!purpose) return undefined;
    const reply = await requestCode(target, purpose);
    if (!reply) return undefined;
    startMain();
    setMasked((m) => ({ ...m, main: reply.maskedTarget || target }));
    setNotice(news(t('auth.codeSentCheck')));
    return undefined;
  }

  async function sendOld() {
    const email = mode === 'changeEmail';
    const target = email ? user?.email : user?.phone;
    if (!target) return say(email ? 'auth.noEmailLinked' : 'auth.noPhoneLinkedShort');
    const reply = await requestCode(target, email ? 'change_email_old' : 'change_phone_old');
    if (!reply) return undefined;
    startOld();
    setMasked((m) => ({ ...m, old: reply.maskedTarget || target }));
    setNotice(news(t('auth.oldCodeSent')));
    return undefined;
  }

  async function sendSecond() {
    if (!isEmailOrPhone(fields.target)) return say('auth.enterValidTarget');
    const reply = await requestCode(fields.target, 'reset_second_factor');
    if (!reply) return undefined;
    startSecond();
    if (reply.maskedTarget) {
      setMasked((m) => ({ ...m, second: reply.maskedTarget }));
      setNotice(news(fill('auth.codeSentToMasked', 'target', reply.maskedTarget)));
    } else {
      setNotice(news(t('auth.smsCodeSent')));
    }
    return undefined;
  }

  /** The new-password checks shared by register, reset and change: rule, match, code. */
  function passwordChecksFail(): boolean {
    if (!isStrongPassword(fields.password)) say('auth.passwordTooShort');
    else if (fields.password !== fields.confirm) say('auth.passwordMismatch');
    else if (!fields.code) say('auth.enterCode');
    else return false;
    return true;
  }

  async function submitTotp() {
    if (totp.step === 1) {
      if (!fields.code) return say('auth.enterCode');
      try {
        const { secret, otpauthUri } = await store.initTotp(fields.code);
        setTotp((p) => ({ ...p, step: 2, secret, otpauthUri }));
        set('code', '');
        setNotice(null);
      } catch {
        // The store shows why.
      }
      return undefined;
    }
    if (totp.step === 2) {
      if (!/^\d{6}$/.test(fields.code)) return say('auth.enterCodeFromApp');
      try {
        const backupCodes = await store.confirmTotp(totp.secret, fields.code);
        setTotp((p) => ({ ...p, step: 3, backupCodes }));
        setNotice(null);
      } catch {
        // The store shows why.
      }
      return undefined;
    }
    store.closeAuthModal();
    return undefined;
  }

  async function submitReset() {
    if (passwordChecksFail()) return;
    if (demand.required && !fields.secondCode) {
      say(demand.factor === 'totp' ? 'auth.authCodeRequired' : 'auth.phoneCodeRequired');
      return;
    }
    // Hand the notice over first: a successful reset switches to sign-in,
    // which starts a fresh form.
    handOver('login', t('auth.passwordReset'));
    try {
      await store.resetPassword(fields.target, fields.code, fields.password, demand.required ? fields.secondCode : undefined);
    } catch (error) {
      handOver('login', null);
      if (error instanceof AuthApiError && error.code === 'SECOND_FACTOR_REQUIRED') {
        setDemand({ required: true, factor: error.factor ?? 'sms' });
        setNotice(news(t('auth.secondFactorNotice')));
      }
    }
  }

  async function submit(event: FormEvent) {
    event.preventDefault();
    if (store.isLoading) return;
    switch (mode) {
      case 'totpSetup':
        await submitTotp();
        return;
      case 'changeEmail':
      case 'changePhone': {
        const email = mode === 'changeEmail';
        if (!fields.oldCode) return say('auth.enterOldCode');
        if (!fields.code) return say('auth.enterNewCode');
        const target = fields.target.trim();
        const fits = isEmailOrPhone(target) && (email ? isEmail(target) : isMainlandPhone(target));
        if (!fits) return say(email ? 'auth.enterValidEmail' : 'auth.enterValidPhone');
        if (email) await store.changeEmail(fields.oldCode, target, fields.code);
        else await store.changePhone(fields.oldCode, target, fields.code);
        return;
      }
      case 'forgot':
        await submitReset();
        return;
      case 'register':
        if (!fields.agreed) return say('auth.agreeHint');
        if (passwordChecksFail()) return;
        await store.register(fields.target, fields.password, fields.displayName, fields.code);
        return;
      case 'changePassword':
        if (passwordChecksFail()) return;
        if (!fields.currentPassword) return say('auth.enterCurrentPassword');
        if (securityLevel(user) === 'none') return say('auth.levelZeroChangePassword');
        await store.changePassword(fields.currentPassword, fields.password, fields.code);
        return;
      case 'login':
        await store.login(fields.target, fields.password, fields.remember);
        return;
      case 'bind':
        await store.bindIdentifier(fields.target, fields.code);
        return;
    }
  }

  return {
    mode,
    user,
    fields,
    set,
    totp,
    demand,
    masked,
    notice,
    countdowns: { main: mainLeft, old: oldLeft, second: secondLeft },
    bindKind: bindKind(user),
    sendMain,
    sendOld,
    sendSecond,
    submit,
  };
}

export type AuthForm = ReturnType<typeof useAuthForm>;
