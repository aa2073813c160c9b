import { FolderOpen } from 'lucide-react';
import { t, useLang } from '@/shared/i18n';
import { EmptyState, ScrollArea } from '@/shared/ui';

/** The Manager tab until the installed plugins arrive. */
export function ManagerSurface() {
  useLang();
  return (
    <ScrollArea>
      <EmptyState icon={<FolderOpen className="h-6 w-6" />} title={t('manager.installed')} hint={t('shell.noInstalledPlugins')} />
    </ScrollArea>
  );
}
