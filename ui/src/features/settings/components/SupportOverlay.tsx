// The support screen: quick help, the support id and the diagnostic report,
// both copied to the clipboard.
import { Activity, ClipboardCopy, FileText, LifeBuoy } from 'lucide-react';
import { useInstallStore } from '@/domain/installs';
import { t, useLang } from '@/shared/i18n';
import { Button, Modal, toast } from '@/shared/ui';
import { buildSupportReport, hasConfiguredRoot, supportId } from '../lib/supportReport';
import { Card, Row } from './Cards';

async function writeClipboard(text: string): Promise<void> {
  if (!navigator.clipboard) throw new Error('no clipboard');
  await navigator.clipboard.writeText(text);
}

export function SupportOverlay({ open, onClose }: { open: boolean; onClose: () => void }) {
  useLang();
  const manifest = useInstallStore((s) => s.manifest);
  const id = supportId(manifest);

  const copyId = async () => {
    try {
      await writeClipboard(id);
      toast.success(t('support.copiedId'));
    } catch {
      toast.error(t('support.copyFailed'));
    }
  };

  const prepareReport = async () => {
    const report = buildSupportReport(manifest);
    try {
      await writeClipboard(report);
      toast.success(t('support.reportCopied'));
    } catch {
      console.info(report);
      toast.success(t('support.reportPrinted'));
    }
  };

  return (
    <Modal open={open} title={t('support.title')} closeLabel={t('support.close')} onClose={onClose} backdropMovesWindow>
      <div className="space-y-5 p-6">
        <Card title={t('support.quickHelp')} hint={t('support.quickHelpDesc')} icon={<LifeBuoy className="h-3.5 w-3.5" aria-hidden />}>
          <Row label={t('support.installPaths')}>{t('support.guide')}</Row>
        </Card>
        <Card title={t('support.supportId')} hint={t('support.supportIdDesc')} icon={<FileText className="h-3.5 w-3.5" aria-hidden />}>
          <div className="flex items-center justify-between gap-4">
            <code data-testid="support-id" className="rounded-lg bg-black/30 px-3 py-1.5 font-mono text-sm text-amber-200">
              {id}
            </code>
            <Button onClick={() => void copyId()}>
              <ClipboardCopy className="h-4 w-4" aria-hidden />
              {t('support.copyId')}
            </Button>
          </div>
        </Card>
        <Card title={t('support.diagnostics')} hint={t('support.diagnosticsDesc')} icon={<Activity className="h-3.5 w-3.5" aria-hidden />}>
          <Row label={t('support.appHealth')}>{t('support.ready')}</Row>
          <Row label={t('support.installPaths')}>
            {hasConfiguredRoot(manifest) ? t('support.configured') : t('settings.notConfigured')}
          </Row>
          <Row label={t('support.accountEmail')}>
            {manifest.installations.length > 0 ? t('support.synced') : t('support.pending')}
          </Row>
          <Row label={t('support.reportBundle')}>{t('support.notPrepared')}</Row>
          <div className="flex justify-end pt-1">
            <Button variant="primary" onClick={() => void prepareReport()}>
              {t('support.prepareReport')}
            </Button>
          </div>
        </Card>
      </div>
    </Modal>
  );
}
