// The window's one dialog for the delete-for-good question.
import { t, useLang } from '@/shared/i18n';
import { ConfirmDialog } from '@/shared/ui';
import { useDeleteForGoodQuestions } from './deleteForGoodQuestion';

export function DeleteForGoodDialog() {
  useLang();
  const question = useDeleteForGoodQuestions((s) => s.questions[0]);
  return (
    <ConfirmDialog
      open={Boolean(question)}
      title={t('removal.noTrashTitle', { name: question?.pluginName ?? '' })}
      message={t('removal.noTrashMessage')}
      confirmLabel={t('removal.deleteForGood')}
      cancelLabel={t('common.cancel')}
      variant="danger"
      onConfirm={() => question?.answer(true)}
      onCancel={() => question?.answer(false)}
    />
  );
}
