// The donation panel: a placeholder that collects and sends nothing.
import { Coffee, Globe, Link2 } from 'lucide-react';
import { t, useLang } from '@/shared/i18n';
import { Button, Modal } from '@/shared/ui';
import { Card, Row } from './Cards';

const SOCIAL_LINKS = ['YouTube', 'Instagram', 'X / Twitter', 'coffee.officialSite'];

export function DonationPanel({ open, onClose }: { open: boolean; onClose: () => void }) {
  useLang();
  return (
    <Modal open={open} title={t('coffee.supportTitle')} closeLabel={t('common.close')} onClose={onClose} width="max-w-md">
      <div className="space-y-5 p-6">
        <p className="flex items-center gap-2 text-sm text-neutral-300">
          <Coffee className="h-4 w-4 shrink-0 text-amber-300" aria-hidden />
          {t('coffee.supportDesc')}
        </p>
        <div className="flex items-center gap-5">
          <div
            role="img"
            aria-label={t('coffee.qrPlaceholder')}
            className="grid h-28 w-28 shrink-0 grid-cols-3 gap-1.5 rounded-2xl border border-dashed border-white/15 p-2"
          >
            {Array.from({ length: 9 }, (_, i) => (
              <span key={i} className="rounded-md bg-white/[0.04]" />
            ))}
          </div>
          <div className="min-w-0 flex-1 space-y-2">
            <Row label={t('coffee.qrCode')}>
              <span className="text-neutral-500">{t('coffee.notConnected')}</span>
            </Row>
            <Row label={t('coffee.paymentData')}>
              <span className="text-neutral-500">{t('coffee.notCollected')}</span>
            </Row>
          </div>
        </div>
        <Card title={t('coffee.socialLinks')} hint={t('coffee.socialDesc')} icon={<Globe className="h-3.5 w-3.5" aria-hidden />}>
          <ul className="space-y-2">
            {SOCIAL_LINKS.map((name) => (
              <li key={name} className="flex items-center justify-between text-sm">
                <span className="flex items-center gap-2 text-neutral-200">
                  <Link2 className="h-3.5 w-3.5 text-neutral-500" aria-hidden />
                  {name.startsWith('coffee.') ? t(name) : name}
                </span>
                <span className="text-xs text-neutral-500">{t('coffee.comingLater')}</span>
              </li>
            ))}
          </ul>
          <Button disabled className="w-full">
            {t('coffee.linksNotConnected')}
          </Button>
        </Card>
      </div>
    </Modal>
  );
}
