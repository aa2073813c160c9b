// The context menu of a card or row.
import type { InstallationRecord } from '@/domain/installs';
import { t } from '@/shared/i18n';
import type { ContextMenuItem } from '@/shared/ui';
import { copyItemPath, revealItem, toggleItem, trashItem, type ItemSurface } from '../lib/itemActions';

export function itemMenu(
  record: InstallationRecord,
  surface: ItemSurface,
  startRename: () => void,
  toggleMultiSelect: () => void,
): ContextMenuItem[] {
  return [
    { id: 'reveal', label: t('mgr.reveal'), onClick: () => void revealItem(record, surface) },
    {
      id: 'toggle',
      label: record.status === 'disabled' ? t('mgr.enable') : t('mgr.disable'),
      onClick: () => void toggleItem(record, surface),
    },
    { id: 'copy', label: t('mgr.copyPath'), onClick: () => void copyItemPath(record) },
    { id: 'rename', label: t('mgr.rename'), onClick: startRename },
    { id: 'trash', label: t('mgr.moveToTrash'), danger: true, onClick: () => trashItem(record, surface) },
    { id: 'sep', label: '', separator: true },
    { id: 'multi', label: t('mgr.multiSelect'), onClick: toggleMultiSelect },
  ];
}
