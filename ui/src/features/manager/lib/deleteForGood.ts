// Where no trash on a plugin's drive can take its files, the user decides
// whether they are deleted for good.
import { t } from '@/shared/i18n';
import { askConfirm } from '../stores/confirmStore';
import { tf } from './text';

/**
 * The question for one action (an item, a folder, a selection): asked at
 * most once, and its answer holds for every plugin the action removes.
 */
export function deleteForGoodAsker(): (pluginName: string) => Promise<boolean> {
  let answer: Promise<boolean> | null = null;
  return (name) =>
    (answer ??= new Promise<boolean>((resolve) =>
      askConfirm({
        title: tf('mgr.noTrashTitle', { name }),
        message: t('mgr.noTrashMessage'),
        confirmLabel: t('mgr.deleteForGood'),
        onConfirm: () => resolve(true),
        onCancel: () => resolve(false),
      }),
    ));
}
