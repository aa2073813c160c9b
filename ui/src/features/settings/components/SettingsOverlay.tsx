// The settings screen: app preferences (language), updates (check, status,
// the large-download notice) and Resolve's four install roots.
import { useEffect, useState } from 'react';
import { FolderOpen, Languages, Loader2, RefreshCw, Settings as SettingsIcon } from 'lucide-react';
import { INSTALL_KINDS, largeDownloadNoticeOn, useInstallStore } from '@/domain/installs';
import { getLang, setLang, t, useLang, type Lang } from '@/shared/i18n';
import { Button, Modal, toast } from '@/shared/ui';
import { appVersion } from '../api/updates';
import { writeLargeDownloadNotice } from '../lib/largeDownloadNotice';
import { useUpdateDialogStore, type UpdateDialog } from '../stores/updateDialogStore';
import { InstallRootRow } from './InstallRootRow';
import { Card, Row } from './Cards';

const LANGUAGES: { code: Lang; name: string }[] = [
  { code: 'en', name: 'EN' },
  { code: 'zh', name: '中文' },
];

function statusText(dialog: UpdateDialog, lastCheckFailed: boolean): string {
  switch (dialog.phase) {
    case 'prompt':
      return `${t('settings.updateAvailable')}: v${dialog.version}`;
    case 'downloading':
      return t('settings.downloadingUpdate');
    case 'error':
      return t('settings.updateCheckFailed');
    default:
      return lastCheckFailed ? t('settings.updateCheckFailed') : t('settings.upToDate');
  }
}

function useAppVersion(open: boolean): string {
  const [version, setVersion] = useState('—');
  useEffect(() => {
    if (!open || version !== '—') return;
    let live = true;
    void appVersion().then((v) => live && setVersion(v));
    return () => {
      live = false;
    };
  }, [open, version]);
  return version;
}

function LanguageRow() {
  const lang = useLang();
  const setLanguage = useInstallStore((s) => s.setLanguage);
  const choose = async (code: Lang) => {
    if (code === getLang()) return;
    setLang(code);
    try {
      await setLanguage(code);
    } catch (error) {
      // The page already speaks the new language; only the manifest's record of it failed.
      toast.error(t('settings.langSaveFailed').replace('{reason}', error instanceof Error ? error.message : String(error)));
    }
    toast.success(t('settings.langChanged'));
  };
  return (
    <Row
      label={
        <span className="flex items-center gap-2">
          <Languages className="h-4 w-4 text-neutral-400" aria-hidden />
          {t('settings.language')}
        </span>
      }
    >
      <span role="radiogroup" aria-label={t('settings.language')} className="inline-flex rounded-full border border-white/10 bg-black/30 p-1">
        {LANGUAGES.map(({ code, name }) => (
          <button
            key={code}
            type="button"
            role="radio"
            aria-checked={lang === code}
            data-lang={code}
            onClick={() => void choose(code)}
            className={`rounded-full px-4 py-1 text-sm transition ${
              lang === code ? 'bg-amber-300 font-medium text-neutral-950' : 'text-neutral-300 hover:text-white'
            }`}
          >
            {name}
          </button>
        ))}
      </span>
    </Row>
  );
}

function UpdatesCard({ open }: { open: boolean }) {
  const dialog = useUpdateDialogStore((s) => s.dialog);
  const lastCheckFailed = useUpdateDialogStore((s) => s.lastCheckFailed);
  const checkNow = useUpdateDialogStore((s) => s.checkNow);
  const install = useUpdateDialogStore((s) => s.install);
  const version = useAppVersion(open);
  const [notice, setNotice] = useState(largeDownloadNoticeOn);
  const busy = dialog.phase === 'checking';
  // A check while an update downloads would take its progress off the screen.
  const downloading = dialog.phase === 'downloading';

  const flipNotice = () => {
    const next = !notice;
    if (!writeLargeDownloadNotice(next)) return;
    setNotice(next);
    toast.success(next ? t('settings.largeDownloadOn') : t('settings.largeDownloadOff'));
  };

  const action =
    dialog.phase === 'prompt' ? (
      <Button variant="primary" className="shrink-0" onClick={() => void install()}>
        {t('settings.update')}
      </Button>
    ) : (
      <Button className="shrink-0" disabled={busy || downloading} onClick={() => void checkNow(true)}>
        {busy ? <Loader2 className="h-4 w-4 animate-spin" aria-hidden /> : <RefreshCw className="h-4 w-4" aria-hidden />}
        {busy ? t('settings.checking') : t('settings.checkForUpdates')}
      </Button>
    );

  return (
    <Card title={t('settings.updates')} icon={<RefreshCw className="h-3.5 w-3.5" aria-hidden />} action={action}>
      <Row label={t('settings.currentVersion')}>
        <span data-testid="current-version">{version === '—' ? version : `v${version}`}</span>
      </Row>
      <Row label={t('settings.status')}>
        <span data-testid="update-status" className={dialog.phase === 'error' || (dialog.phase === 'idle' && lastCheckFailed) ? 'text-rose-300' : dialog.phase === 'prompt' ? 'text-amber-200' : ''}>
          {statusText(dialog, lastCheckFailed)}
        </span>
      </Row>
      <Row label={t('settings.notifyLargeDownloads')}>
        <button
          type="button"
          role="switch"
          aria-checked={notice}
          aria-label={t('settings.notifyLargeDownloads')}
          onClick={flipNotice}
          className={`relative inline-flex h-6 w-11 items-center rounded-full transition ${notice ? 'bg-amber-300' : 'bg-white/15'}`}
        >
          <span className={`inline-block h-5 w-5 rounded-full bg-white shadow transition ${notice ? 'translate-x-5' : 'translate-x-0.5'}`} />
        </button>
      </Row>
    </Card>
  );
}

export function SettingsOverlay({ open, onClose }: { open: boolean; onClose: () => void }) {
  useLang();
  return (
    <Modal open={open} title={t('settings.title')} closeLabel={t('settings.close')} onClose={onClose}>
      <div className="space-y-5 p-6">
        <Card title={t('settings.appPreferences')} icon={<SettingsIcon className="h-3.5 w-3.5" aria-hidden />}>
          <Row label={t('settings.theme')}>{t('settings.darkGlass')}</Row>
          <LanguageRow />
          <Row label={t('settings.keepInMenuBar')}>{t('settings.on')}</Row>
        </Card>
        <UpdatesCard open={open} />
        <Card title={t('settings.davinciPaths')} hint={t('settings.davinciPathsHint')} icon={<FolderOpen className="h-3.5 w-3.5" aria-hidden />}>
          {INSTALL_KINDS.map((kind) => (
            <InstallRootRow key={kind} kind={kind} />
          ))}
        </Card>
      </div>
    </Modal>
  );
}
