// The update prompt's state in this window: checking, the offer, the
// download's progress or the failure. The automatic check runs once per page.
import { create } from 'zustand';
import { useAuthStore } from '@/domain/auth';
import { t } from '@/shared/i18n';
import { toast } from '@/shared/ui';
import { checkForUpdate, installUpdate, NOT_SIGNED_IN } from '../api/updates';

export type UpdateDialog =
  | { phase: 'idle' }
  | { phase: 'checking' }
  | { phase: 'prompt'; version: string; notes: string | null }
  | { phase: 'downloading'; percent: number }
  | { phase: 'error'; reason: string };

export interface UpdateDialogState {
  dialog: UpdateDialog;
  autoChecked: boolean;
  /** The last check ended in an error (the settings' status line says so, not "Up to date"). */
  lastCheckFailed: boolean;
  /** Unforced: the once-per-page automatic check. Forced: the settings button. */
  checkNow: (forced?: boolean) => Promise<void>;
  install: () => Promise<void>;
  dismiss: () => void;
}

export const useUpdateDialogStore = create<UpdateDialogState>()((set, get) => ({
  dialog: { phase: 'idle' },
  autoChecked: false,
  lastCheckFailed: false,

  checkNow: async (forced = false) => {
    if (!forced && get().autoChecked) return;
    set({ autoChecked: true, dialog: { phase: 'checking' } });
    const result = await checkForUpdate(forced);
    if (result.status === 'available') {
      set({ dialog: { phase: 'prompt', version: result.update.version, notes: result.update.notes }, lastCheckFailed: false });
      return;
    }
    set({ dialog: { phase: 'idle' }, lastCheckFailed: result.status === 'error' });
    if (result.status === 'error') {
      let reason = result.reason;
      if (result.code === NOT_SIGNED_IN) {
        reason = t('updates.signInRequired');
        useAuthStore.getState().openAuthModal('login');
      }
      if (forced) toast.error(reason);
      return;
    }
    if (forced) toast.info(t('updates.upToDate'));
  },

  install: async () => {
    const dialog = get().dialog;
    if (dialog.phase !== 'prompt') return;
    set({ dialog: { phase: 'downloading', percent: 0 } });
    const result = await installUpdate(dialog.version, (percent) => set({ dialog: { phase: 'downloading', percent } }));
    if (result.status === 'error') set({ dialog: { phase: 'error', reason: result.reason } });
  },

  dismiss: () => set({ dialog: { phase: 'idle' } }),
}));
