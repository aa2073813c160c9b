// The plugin detail popout: the plugin it was opened for, switched by "plugin-detail:open".
import { useEffect, useRef, useState } from 'react';
import { Package } from 'lucide-react';
import { useCatalogStore } from '@/domain/catalog';
import { MAKER_NAME } from '@/shared/brand';
import { listenPageEvent } from '@/shared/events';
import { t, useLang } from '@/shared/i18n';
import { closeThisWindow, PopoutFrame } from '@/shared/popouts';
import { Button, EmptyState, Spinner } from '@/shared/ui';
import { PluginDetail } from './PluginDetail';

export function PluginDetailPopout({ pluginId }: { pluginId: string }) {
  useLang();
  const [id, setId] = useState(pluginId);
  const plugin = useCatalogStore((s) => s.plugins.find((p) => p.id === id));
  const source = useCatalogStore((s) => s.catalogSource);
  const fetchedFor = useRef<string | null>(null);

  useEffect(
    () =>
      listenPageEvent('plugin-detail:open', ({ pluginId: next }) => setId(next)),
    [],
  );
  useEffect(() => {
    // One catalogue fetch per missing id; Retry asks again.
    if (plugin || fetchedFor.current === id) return;
    fetchedFor.current = id;
    void useCatalogStore.getState().fetchCatalog();
  }, [id, plugin]);

  if (plugin) {
    return (
      <PopoutFrame kicker={MAKER_NAME} ownClose>
        <PluginDetail key={plugin.id} plugin={plugin} onClose={closeThisWindow} />
      </PopoutFrame>
    );
  }
  const loading = source === 'loading';
  return (
    <PopoutFrame kicker={MAKER_NAME}>
      <div data-plugin-id={id} className="h-full">
        {loading ? (
          <div className="flex h-full items-center justify-center gap-3 text-sm text-neutral-400">
            <Spinner size="md" label={t('detail.loadingPlugin')} />
            {t('detail.loadingPlugin')}
          </div>
        ) : (
          <EmptyState icon={<Package className="h-6 w-6" />} title={t('detail.pluginNotFound')} hint={id}>
            <div className="flex gap-2">
              <Button variant="primary" onClick={() => void useCatalogStore.getState().fetchCatalog()}>
                {t('common.retry')}
              </Button>
              <Button onClick={closeThisWindow}>{t('common.close')}</Button>
            </div>
          </EmptyState>
        )}
      </div>
    </PopoutFrame>
  );
}
