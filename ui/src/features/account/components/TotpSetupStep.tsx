// The authenticator set-up in three steps: a code to the user's own address,
// the QR code with the key and the first app code, then the backup codes
// (shown this once).
import { useEffect, useState } from 'react';
import { t } from '@/shared/i18n';
import { Spinner } from '@/shared/ui';
import { fill } from '../lib/fill';
import type { AuthForm } from '../lib/useAuthForm';
import { CodeInput, Field, SendCodeButton } from './formParts';

const QR_OPTIONS = { width: 200, margin: 1, color: { dark: '#1c1917', light: '#faf9f7' } };

// The QR drawing code is fetched with the step: few users ever reach it.
function QrImage({ uri }: { uri: string }) {
  const [image, setImage] = useState<string | null>(null);
  const [failed, setFailed] = useState(false);
  useEffect(() => {
    let live = true;
    setImage(null);
    setFailed(false);
    import('qrcode')
      .then((QRCode) => QRCode.toDataURL(uri, QR_OPTIONS))
      .then((url) => live && setImage(url))
      .catch((error: unknown) => {
        console.error('[authModal] drawing the QR code failed:', error);
        if (live) setFailed(true);
      });
    return () => {
      live = false;
    };
  }, [uri]);
  return (
    <div className="flex h-[200px] w-[200px] shrink-0 items-center justify-center overflow-hidden rounded-xl bg-[#faf9f7]">
      {image ? (
        <img src={image} alt="" width={200} height={200} data-testid="totp-qr" />
      ) : failed ? (
        <p role="alert" className="p-4 text-center text-xs text-stone-700">
          {t('auth.qrFailed')}
        </p>
      ) : (
        <Spinner />
      )}
    </div>
  );
}

export function TotpSetupStep({ form, busy }: { form: AuthForm; busy: boolean }) {
  const { totp, fields, set, user } = form;

  if (totp.step === 1) {
    const own = user?.email || user?.phone || '';
    return (
      <Field
        label={t('auth.verificationCode')}
        hint={form.masked.main ? fill('auth.codeSentTo', 'target', form.masked.main) : fill('auth.enterCodeSentTo', 'target', own)}
        action={<SendCodeButton secondsLeft={form.countdowns.main} busy={busy} onSend={form.sendMain} />}
      >
        {(id) => <CodeInput id={id} name="code" value={fields.code} onValue={(v) => set('code', v)} placeholder={t('auth.codePlaceholder')} />}
      </Field>
    );
  }

  if (totp.step === 2) {
    return (
      <>
        <div className="flex items-center gap-5">
          <QrImage uri={totp.otpauthUri} />
          <div className="min-w-0 space-y-2">
            <p className="text-sm font-medium text-neutral-100">{t('auth.authenticatorCode')}</p>
            <p className="text-xs text-neutral-400">{t('auth.scanWithApp')}</p>
            <p className="text-xs text-neutral-500">{t('auth.manualKey')}</p>
            <p data-testid="totp-secret" className="font-mono text-xs break-all text-amber-200 select-all">
              {totp.secret}
            </p>
          </div>
        </div>
        <Field label={t('auth.sixDigitCode')}>
          {(id) => <CodeInput id={id} name="code" value={fields.code} onValue={(v) => set('code', v)} placeholder={t('auth.fromAuthApp')} />}
        </Field>
      </>
    );
  }

  return (
    <div className="space-y-3">
      <p className="text-sm font-medium text-neutral-100">{t('auth.saveBackupCodes')}</p>
      <p className="text-xs text-neutral-400">{t('auth.saveBackupCodesHint')}</p>
      <ul data-testid="backup-codes" className="grid grid-cols-2 gap-2 rounded-xl border border-white/8 bg-black/30 p-4 font-mono text-sm text-neutral-100 select-all">
        {totp.backupCodes.map((code) => (
          <li key={code}>{code}</li>
        ))}
      </ul>
    </div>
  );
}
