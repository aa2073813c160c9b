// The plugin detail popout: the plugin it was opened for, switched by "plugin-detail:open".
import { useEffect, useState } from 'react';
import { Package } from 'lucide-react';
import { listenPageEvent } from '@/shared/events';
import { t, useLang } from '@/shared/i18n';
import { PopoutFrame } from '@/shared/popouts';
import { EmptyState } from '@/shared/ui';

export function PluginDetailPopout({ pluginId }: { pluginId: string }) {
  useLang();
  const [id, setId] = useState(pluginId);
  useEffect(
    () =>
      listenPageEvent('plugin-detail:open', ({ pluginId: next }) => setId(next)),
    [],
  );
  return (
    <PopoutFrame kicker={t('topbar.market')}>
      <div data-plugin-id={id}>
        <EmptyState icon={<Package className="h-6 w-6" />} title={t('detail.pluginNotFound')} hint={id} />
      </div>
    </PopoutFrame>
  );
}
