// One account's detail: fields, statistics, timeline, and the role, disable,
// enable and delete actions, each after a confirmation.
import { useCallback, useEffect, useState } from 'react';
import { apiErrorMessage, isApiError } from '@/shared/api';
import { t } from '@/shared/i18n';
import { Button, ConfirmDialog, Modal, toast } from '@/shared/ui';
import { adminApi } from '../api/adminApi';
import type { UserDetail, UserRow } from '../api/adminTypes';
import { actionLabel, utcTime } from '../lib/labels';

type Action = 'disable' | 'enable' | 'role' | 'delete';

interface Props {
  userId: string;
  onClose: () => void;
  onUserUpdated: (user: UserRow) => void;
  onUserDeleted: (id: string) => void;
}

const CONFIRM: Record<Action, { title: string; message: string; danger: boolean }> = {
  disable: { title: 'adminUsers.confirmDisableTitle', message: 'adminUsers.confirmDisableMessage', danger: true },
  enable: { title: 'adminUsers.confirmEnableTitle', message: 'adminUsers.confirmEnableMessage', danger: false },
  role: { title: 'adminUsers.confirmAdminTitle', message: 'adminUsers.confirmAdminMessage', danger: false },
  delete: { title: 'adminUsers.confirmDeleteTitle', message: 'adminUsers.confirmDeleteMessage', danger: true },
};

const when = (iso?: string | null) => (iso ? utcTime(iso) : t('adminUsers.never'));

export function UserDrawer({ userId, onClose, onUserUpdated, onUserDeleted }: Props) {
  const [detail, setDetail] = useState<UserDetail | null>(null);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [pending, setPending] = useState<Action | null>(null);

  const load = useCallback(() => {
    setLoading(true);
    setError(null);
    adminApi
      .userDetail(userId)
      .then(setDetail)
      .catch((e: unknown) => setError(apiErrorMessage(e, t('adminUsers.loadFailed'))))
      .finally(() => setLoading(false));
  }, [userId]);
  useEffect(load, [load]);

  const user = detail?.user;
  const run = async (action: Action) => {
    setPending(null);
    if (!user) return;
    setBusy(true);
    try {
      if (action === 'delete') {
        await adminApi.deleteUser(userId);
        toast.success(t('adminUsers.deleted'));
        onUserDeleted(userId);
        onClose();
        return;
      }
      const change = action === 'role' ? { isAdmin: !user.isAdmin } : { disabled: action === 'disable' };
      const updated = await adminApi.updateUser(userId, change);
      setDetail((d) => (d ? { ...d, user: { ...d.user, ...updated } } : d));
      onUserUpdated(updated);
      toast.success(t('adminUsers.updated'));
    } catch (e) {
      toast.error(apiErrorMessage(e, t('adminUsers.actionFailed')));
      if (isApiError(e) && e.status === 400) load();
    } finally {
      setBusy(false);
    }
  };

  // userData: the account's own words (address, name), shown as they are.
  const field = (label: string, value: string, userData = false) => (
    <div className="flex justify-between gap-4 border-b border-white/5 py-1.5 text-sm">
      <dt className="text-neutral-500">{t(label)}</dt>
      <dd className="truncate text-right text-neutral-100" data-user-content={userData || undefined}>{value}</dd>
    </div>
  );

  let body;
  if (loading && !detail) body = <p className="text-sm text-neutral-400">{t('adminUsers.loading')}</p>;
  else if (error) body = <p role="alert" className="text-sm text-rose-300">{error}</p>;
  else if (!user) body = <p className="text-sm text-neutral-400">{t('common.notFound')}</p>;
  else {
    const name = user.displayName || user.email || '';
    const confirm = pending ? CONFIRM[pending] : null;
    body = (
      <div className="flex flex-col gap-5">
        <section>
          <h3 className="mb-2 text-xs font-semibold tracking-wide text-neutral-500 uppercase">{t('adminUsers.sectionAccount')}</h3>
          <dl>
            {field('adminUsers.fieldEmail', user.email || '—', true)}
            {field('adminUsers.fieldPhone', user.phone || '—', true)}
            {field('adminUsers.fieldDisplayName', user.displayName || '—', true)}
            {field('adminUsers.fieldRegistered', when(user.createdAt))}
            {field('adminUsers.fieldLastActive', when(user.lastActiveAt))}
            {field('adminUsers.fieldLastIp', user.lastIp || '—', true)}
            {field('adminUsers.fieldRegion', user.region || '—', true)}
            {field('adminUsers.fieldTotp', t(user.totpVerifiedAt ? 'adminUsers.totpEnabled' : 'adminUsers.totpDisabled'))}
          </dl>
        </section>
        <section>
          <h3 className="mb-2 text-xs font-semibold tracking-wide text-neutral-500 uppercase">{t('adminUsers.sectionStats')}</h3>
          <dl>{field('adminUsers.statDownloads', String(detail?.stats?.downloadCount ?? 0))}</dl>
        </section>
        <section>
          <h3 className="mb-2 text-xs font-semibold tracking-wide text-neutral-500 uppercase">{t('adminUsers.colActions')}</h3>
          <div className="flex flex-wrap gap-2">
            <Button variant="secondary" disabled={busy} onClick={() => setPending('role')}>
              {t(user.isAdmin ? 'adminUsers.removeAdmin' : 'adminUsers.makeAdmin')}
            </Button>
            {user.disabledAt ? (
              <Button variant="primary" disabled={busy} onClick={() => setPending('enable')}>{t('adminUsers.enable')}</Button>
            ) : (
              <Button variant="secondary" disabled={busy} onClick={() => setPending('disable')}>{t('adminUsers.disable')}</Button>
            )}
            <Button variant="danger" disabled={busy} onClick={() => setPending('delete')}>{t('adminUsers.deleteAccount')}</Button>
          </div>
        </section>
        <section>
          <h3 className="mb-2 text-xs font-semibold tracking-wide text-neutral-500 uppercase">{t('adminUsers.sectionTimeline')}</h3>
          {(detail?.timeline ?? []).length === 0 ? (
            <p className="text-sm text-neutral-500">{t('adminUsers.emptyActivity')}</p>
          ) : (
            <ol className="flex flex-col gap-2">
              {(detail?.timeline ?? []).map((item) => (
                <li key={item.id} className="flex gap-3 text-sm">
                  <span className={`mt-1.5 h-2 w-2 shrink-0 rounded-full ${item.type === 'audit' ? 'bg-amber-300' : 'bg-sky-400'}`} />
                  <div className="min-w-0">
                    <span className="mr-2 text-xs text-neutral-500">{t(`adminUsers.timelineType.${item.type}`)}</span>
                    <span title={item.label} className="text-neutral-100">{actionLabel(item.label)}</span>
                    {item.summary && <span className="ml-2 text-neutral-400" data-user-content>{item.summary}</span>}
                    <div className="text-xs text-neutral-500">
                      {item.createdAt ? utcTime(item.createdAt) : ''}
                      {item.ip ? ` · ${item.ip}` : ''}
                    </div>
                  </div>
                </li>
              ))}
            </ol>
          )}
        </section>
        <ConfirmDialog
          open={confirm !== null}
          title={confirm ? t(confirm.title) : ''}
          message={confirm ? t(confirm.message).replace('{name}', name) : ''}
          confirmLabel={t('common.confirm')}
          cancelLabel={t('common.cancel')}
          variant={confirm?.danger ? 'danger' : 'default'}
          onConfirm={() => pending && void run(pending)}
          onCancel={() => setPending(null)}
        />
      </div>
    );
  }

  return (
    <Modal open title={t('adminUsers.detailTitle')} closeLabel={t('adminUsers.detailClose')} onClose={onClose} width="max-w-lg">
      <div className="p-6">{body}</div>
    </Modal>
  );
}
