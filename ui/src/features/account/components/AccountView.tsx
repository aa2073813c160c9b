// The account overlay's content: the profile, the security settings with
// turning the authenticator off, and deleting the account.
import { useState, type ReactNode } from 'react';
import { BadgeCheck, KeyRound, Mail, Phone, ShieldCheck, Trash2, User } from 'lucide-react';
import { authApi, tierLabel, useAuthStore, type AuthUser } from '@/domain/auth';
import { t } from '@/shared/i18n';
import { Button, toast } from '@/shared/ui';
import { fill } from '../lib/fill';
import { maskPhone, securityLevel, type SecurityLevel } from '../lib/identifiers';
import { TextInput } from './formParts';

const failureText = (error: unknown, fallbackKey: string) => (error instanceof Error && error.message ? error.message : t(fallbackKey));

function Card({ children, tone = 'plain', testId }: { children: ReactNode; tone?: 'plain' | 'danger'; testId?: string }) {
  const border = tone === 'danger' ? 'border-rose-400/20 bg-rose-500/[0.04]' : 'border-white/8 bg-white/[0.03]';
  return (
    <section data-testid={testId} className={`rounded-2xl border p-5 ${border}`}>
      {children}
    </section>
  );
}

function ProfileCard({ user, level }: { user: AuthUser | null; level: SecurityLevel }) {
  const openAuthModal = useAuthStore((s) => s.openAuthModal);
  const changePassword = () => {
    if (level === 'none') toast.error(t('security.changePasswordNeedsFactor'));
    else openAuthModal('changePassword');
  };
  return (
    <Card testId="account-profile">
      <div className="flex items-center gap-4">
        <span className="flex h-14 w-14 shrink-0 items-center justify-center rounded-full bg-gradient-to-br from-amber-200/80 to-amber-500/70 text-neutral-950">
          <User className="h-6 w-6" aria-hidden />
        </span>
        <div className="min-w-0 flex-1">
          <p className="flex items-center gap-2 text-lg font-semibold text-neutral-50">
            <span className="truncate">{user?.displayName || t('account.guest')}</span>
            {user?.isAdmin && (
              <span className="inline-flex shrink-0 items-center gap-1 rounded-full bg-sky-400/15 px-2 py-0.5 text-[11px] font-medium text-sky-200">
                <BadgeCheck className="h-3 w-3" aria-hidden />
                {t('trust.verified')}
              </span>
            )}
          </p>
          <p className="truncate text-sm text-neutral-400">{user?.email || user?.phone || t('account.notSignedIn')}</p>
        </div>
      </div>
      <dl className="mt-4 flex items-center justify-between rounded-xl bg-black/25 px-4 py-2.5 text-sm">
        <dt className="text-neutral-500">{t('account.role')}</dt>
        <dd className="font-medium text-neutral-200">{user ? tierLabel(user) : t('account.guest')}</dd>
      </dl>
      <div className="mt-4 flex flex-wrap gap-2">
        <Button disabled={!user} onClick={changePassword}>
          <KeyRound className="h-4 w-4" aria-hidden />
          {t('account.changePassword')}
        </Button>
        {user?.email && (
          <Button onClick={() => openAuthModal('changeEmail')}>
            <Mail className="h-4 w-4" aria-hidden />
            {t('account.changeEmail')}
          </Button>
        )}
        {user?.phone && (
          <Button onClick={() => openAuthModal('changePhone')}>
            <Phone className="h-4 w-4" aria-hidden />
            {t('account.changePhone')}
          </Button>
        )}
        {!user && (
          <Button variant="primary" onClick={() => openAuthModal('login')}>
            {t('account.signIn')}
          </Button>
        )}
      </div>
      {user && level === 'none' && <p className="mt-3 text-xs text-neutral-500">{t('account.levelZeroHint')}</p>}
    </Card>
  );
}

function Row({ label, value }: { label: string; value: string }) {
  return (
    <div className="flex items-center justify-between gap-4 py-2 text-sm">
      <span className="text-neutral-500">{label}</span>
      <span className="truncate font-medium text-neutral-200">{value}</span>
    </div>
  );
}

function TotpDisableForm({ onDone }: { onDone: () => void }) {
  const disableTotp = useAuthStore((s) => s.disableTotp);
  const [code, setCode] = useState('');
  const [busy, setBusy] = useState(false);
  const submit = async () => {
    if (!code) {
      toast.error(t('security.totpDisableEmpty'));
      return;
    }
    setBusy(true);
    try {
      await disableTotp(code);
      setCode('');
      onDone();
      toast.success(t('security.totpDisabled'));
    } catch (error) {
      toast.error(failureText(error, 'security.totpDisableFailed'));
    } finally {
      setBusy(false);
    }
  };
  return (
    <div className="mt-3 space-y-2 rounded-xl border border-white/8 bg-black/25 p-4">
      <p className="text-xs text-neutral-400">{t('security.totpDisableHint')}</p>
      <div className="flex gap-2">
        <TextInput
          aria-label={t('security.authenticator')}
          value={code}
          onValue={(v) => setCode(v.trim().toUpperCase().slice(0, 10))}
          placeholder={t('auth.codePlaceholder')}
          autoComplete="one-time-code"
          className="font-mono"
        />
        <Button variant="danger" disabled={busy} onClick={submit} className="shrink-0">
          {busy ? t('security.totpDisabling') : t('security.totpDisable')}
        </Button>
      </div>
    </div>
  );
}

function SecurityCard({ user, level }: { user: AuthUser; level: SecurityLevel }) {
  const openAuthModal = useAuthStore((s) => s.openAuthModal);
  const [disabling, setDisabling] = useState(false);
  const intro = { phone: 'security.intro.phone', totp: 'security.intro.totp', none: 'security.intro.level0' }[level];
  const lost = { phone: 'security.recovery.lost.phone', totp: 'security.recovery.lost.totp', none: 'security.recovery.lost.level0' }[level];
  return (
    <Card testId="account-security">
      <h3 className="flex items-center gap-2 text-xs font-semibold tracking-[0.14em] text-neutral-400 uppercase">
        <ShieldCheck className="h-3.5 w-3.5" aria-hidden />
        {t('security.title')}
      </h3>
      <p className="mt-2 text-sm text-neutral-300">{t(intro)}</p>
      <div className="mt-3 divide-y divide-white/6">
        <Row label={t('security.email')} value={user.email || t('security.notLinked')} />
        {user.phone ? (
          <Row label={t('security.phone')} value={user.phone} />
        ) : (
          user.totpEnabled && <Row label={t('security.authenticator')} value={t('security.enabled')} />
        )}
      </div>
      <div className="mt-3 rounded-xl bg-black/25 p-4 text-xs leading-relaxed text-neutral-400">
        <p className="mb-1 font-medium text-neutral-200">{t('security.recovery.title')}</p>
        {level === 'phone' && <p>{fill('security.recovery.phone', 'phone', maskPhone(user.phone ?? ''))}</p>}
        {level === 'totp' && <p>{t('security.recovery.totp')}</p>}
        {level === 'none' && (
          <>
            <p>{t('security.recovery.level0.phone')}</p>
            <p>{t('security.recovery.level0.auth')}</p>
            <p>{t('security.recovery.level0.backup')}</p>
          </>
        )}
        <p className="mt-1 text-neutral-500">{t(lost)}</p>
      </div>
      <div className="mt-4 flex flex-wrap gap-2">
        {!user.email && <Button onClick={() => openAuthModal('bind')}>{t('security.addEmail')}</Button>}
        {level === 'none' && (
          <>
            <Button onClick={() => openAuthModal('bind')}>{t('security.addPhone')}</Button>
            <Button variant="primary" onClick={() => openAuthModal('totpSetup')}>
              {t('security.setupAuth')}
            </Button>
          </>
        )}
        {user.totpEnabled && !disabling && <Button onClick={() => setDisabling(true)}>{t('security.disableAuth')}</Button>}
      </div>
      {user.totpEnabled && disabling && <TotpDisableForm onDone={() => setDisabling(false)} />}
    </Card>
  );
}

function DeleteZone() {
  const [confirming, setConfirming] = useState(false);
  const [password, setPassword] = useState('');
  const [busy, setBusy] = useState(false);
  const end = () => {
    setBusy(false);
    setPassword('');
    setConfirming(false);
  };
  const remove = async () => {
    if (!password.trim()) {
      toast.error(t('account.deletePasswordRequired'));
      return;
    }
    const { token, logout } = useAuthStore.getState();
    setBusy(true);
    try {
      await authApi.deleteAccount(token ?? '', password);
      toast.success(t('account.deleteSuccess'));
      logout();
    } catch (error) {
      toast.error(failureText(error, 'account.deleteFailed'));
    } finally {
      end();
    }
  };
  return (
    <Card tone="danger" testId="account-delete">
      {!confirming ? (
        <Button variant="ghost" onClick={() => setConfirming(true)} className="text-rose-300 hover:text-rose-200">
          <Trash2 className="h-4 w-4" aria-hidden />
          {t('account.deleteAccount')}
        </Button>
      ) : (
        <div className="space-y-3">
          <p className="text-sm text-rose-200">{t('account.deleteAccountWarning')}</p>
          <TextInput
            type="password"
            aria-label={t('account.deletePasswordPlaceholder')}
            value={password}
            onValue={setPassword}
            placeholder={t('account.deletePasswordPlaceholder')}
            autoComplete="current-password"
          />
          <div className="flex gap-2">
            <Button variant="danger" disabled={busy} onClick={remove}>
              {busy ? t('common.loading') : t('account.deleteConfirm')}
            </Button>
            <Button variant="ghost" disabled={busy} onClick={end}>
              {t('common.cancel')}
            </Button>
          </div>
        </div>
      )}
    </Card>
  );
}

export function AccountView() {
  const user = useAuthStore((s) => s.user);
  const level = securityLevel(user);
  return (
    <div className="space-y-4 p-6">
      <ProfileCard user={user} level={level} />
      {user && <SecurityCard user={user} level={level} />}
      {user && <DeleteZone />}
    </div>
  );
}
