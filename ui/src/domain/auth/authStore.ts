// The window's account state: user, token, the sign-in dialog and every
// account action. The login session survives restarts only through the
// native session store (saveSession/loadSession/clearSession); the token is
// never put in local storage or logs.
import { create } from 'zustand';
import { registerAuthCallbacks } from '../../shared/api';
import { clearSession, loadSession, saveSession } from '../../shared/bridge';
import { errorText } from '../../shared/lib/errorText';
import { t } from '../../shared/i18n';
import { toast } from '../../shared/ui';
import { authApi, type AuthUser, type VerifyPurpose } from './authApi';
import { keyringText } from './keyringText';

export type AuthModalMode =
  | 'login'
  | 'register'
  | 'forgot'
  | 'changePassword'
  | 'changeEmail'
  | 'changePhone'
  | 'totpSetup'
  | 'bind';

export interface AuthState {
  user: AuthUser | null;
  token: string | null;
  isLoading: boolean;
  isBootstrapping: boolean;
  error: string | null;
  isAuthModalOpen: boolean;
  authModalMode: AuthModalMode;

  bootstrap: () => Promise<void>;
  login: (identifier: string, password: string, remember?: boolean) => Promise<void>;
  register: (target: string, password: string, displayName: string, code: string) => Promise<void>;
  requestVerifyCode: (target: string, purpose: VerifyPurpose) => Promise<{ maskedTarget?: string }>;
  changePassword: (oldPassword: string, newPassword: string, code: string) => Promise<void>;
  resetPassword: (target: string, code: string, newPassword: string, secondFactorCode?: string) => Promise<void>;
  bindIdentifier: (target: string, code: string) => Promise<void>;
  initTotp: (code: string) => Promise<{ secret: string; otpauthUri: string }>;
  confirmTotp: (secret: string, code: string) => Promise<string[]>;
  disableTotp: (code: string) => Promise<void>;
  changeEmail: (oldCode: string, newEmail: string, newCode: string) => Promise<void>;
  changePhone: (oldCode: string, newPhone: string, newCode: string) => Promise<void>;
  logout: () => void;
  refreshMe: () => Promise<AuthUser | null>;

  openAuthModal: (mode?: AuthModalMode) => void;
  closeAuthModal: () => void;
  setAuthModalMode: (mode: AuthModalMode) => void;
  clearError: () => void;
}

const NOT_SIGNED_IN = 'Not signed in';
// Statuses at start-up that mean "the server could not judge the token now".
const isOfflineStatus = (status: number | undefined) =>
  status === undefined || status === 0 || status === 429 || status >= 500;

function statusOf(error: unknown): number | undefined {
  const status = (error as { status?: unknown } | null)?.status;
  return typeof status === 'number' ? status : undefined;
}

function codeOf(error: unknown): string | undefined {
  const code = (error as { code?: unknown } | null)?.code;
  return typeof code === 'string' ? code : undefined;
}

const quietly = (work: Promise<unknown>) => {
  work.catch((error: unknown) => console.error('[authStore] clearing the session failed:', errorText(error, String(error))));
};

export const useAuthStore = create<AuthState>()((set, get) => {
  let bootstrapRun: Promise<void> | null = null;

  /**
   * Runs one account call: isLoading on, error cleared; a failure sets the
   * error text and is rethrown only when asked.
   */
  async function run<T>(fallback: string, rethrow: boolean, work: () => Promise<T>): Promise<T | undefined> {
    set({ isLoading: true, error: null });
    try {
      const result = await work();
      set({ isLoading: false });
      return result;
    } catch (error) {
      set({ isLoading: false, error: errorText(error, fallback) });
      if (rethrow) throw error;
      return undefined;
    }
  }

  /** The token, or null after setting the error "Not signed in". */
  function requireToken(): string | null {
    const { token } = get();
    if (!token) set({ error: NOT_SIGNED_IN });
    return token;
  }

  async function startSession(reply: { user: AuthUser; token: string; expiresIn: number }) {
    // The sign-in only counts once the session is stored (e.g. the keyring may refuse).
    try {
      await saveSession(reply.token, reply.expiresIn, { cachedUser: reply.user });
    } catch (error) {
      throw new Error(keyringText(errorText(error, 'Saving the session failed')), { cause: error });
    }
    set({ user: reply.user, token: reply.token, isLoading: false, error: null, isAuthModalOpen: false });
  }

  /** An e-mail or phone change: the reply's user replaces ours and the dialog closes. */
  async function changeIdentifier(fallback: string, call: (token: string) => Promise<{ item: AuthUser }>) {
    const token = requireToken();
    if (!token) return;
    await run(fallback, false, async () => {
      const { item } = await call(token);
      set({ user: item, isAuthModalOpen: false });
    });
  }

  async function doBootstrap(): Promise<void> {
    set({ isBootstrapping: true });
    let record;
    try {
      record = await loadSession();
    } catch (error) {
      console.error('[authStore] reading the stored session failed:', errorText(error, String(error)));
      record = null;
    }
    if (!record) {
      set({ isBootstrapping: false });
      return;
    }
    if (!(record.expiresAt >= Date.now())) {
      quietly(clearSession());
      set({ user: null, token: null, isBootstrapping: false });
      return;
    }
    try {
      const user = await authApi.me(record.token);
      set({ user, token: record.token, isBootstrapping: false });
      if (get().error === t('auth.sessionExpired')) set({ isAuthModalOpen: false, error: null });
    } catch (error) {
      const status = statusOf(error);
      if (isOfflineStatus(status)) {
        const cached = record.cachedUser as AuthUser | undefined;
        if (cached && typeof cached === 'object') set({ user: cached, token: record.token });
        set({ isBootstrapping: false });
        return;
      }
      quietly(clearSession());
      set({ user: null, token: null, isBootstrapping: false });
      if (status === 403 && codeOf(error) === 'ACCOUNT_DISABLED') {
        set({ isAuthModalOpen: true, authModalMode: 'login', error: t('auth.accountDisabled') });
      }
    }
  }

  return {
    user: null,
    token: null,
    isLoading: false,
    isBootstrapping: true,
    error: null,
    isAuthModalOpen: false,
    authModalMode: 'login',

    bootstrap: () => {
      if (!bootstrapRun) {
        bootstrapRun = doBootstrap().finally(() => {
          bootstrapRun = null;
        });
      }
      return bootstrapRun;
    },

    login: async (identifier, password, remember = true) => {
      await run('Login failed', false, async () => startSession(await authApi.login(identifier, password, remember)));
    },

    register: async (target, password, displayName, code) => {
      await run('Registration failed', false, async () =>
        startSession(await authApi.register(target, password, displayName, code)),
      );
    },

    requestVerifyCode: async (target, purpose) =>
      (await run('Failed to send code', true, () => authApi.verifyRequest(target, purpose))) ?? {},

    changePassword: async (oldPassword, newPassword, code) => {
      const token = requireToken();
      if (!token) return;
      await run('Failed to change password', false, async () => {
        await authApi.changePassword(token, oldPassword, newPassword, code);
        set({ isAuthModalOpen: false });
      });
    },

    resetPassword: async (target, code, newPassword, secondFactorCode) => {
      await run('Failed to reset password', true, async () => {
        await authApi.resetPassword(target, code, newPassword, secondFactorCode);
        set({ authModalMode: 'login' });
      });
    },

    bindIdentifier: async (target, code) => {
      const token = requireToken();
      if (!token) return;
      await run('Failed to bind identifier', false, async () => {
        const { item } = await authApi.bindIdentifier(token, target, code);
        set({ user: item, isAuthModalOpen: false });
      });
    },

    initTotp: async (code) => {
      const token = requireToken();
      if (!token) throw new Error(NOT_SIGNED_IN);
      return (await run('Failed to start TOTP setup', true, () => authApi.totpInit(token, code)))!;
    },

    confirmTotp: async (secret, code) => {
      const token = requireToken();
      if (!token) throw new Error(NOT_SIGNED_IN);
      const reply = await run('Failed to enable TOTP', true, () => authApi.totpConfirm(token, secret, code));
      set({ user: reply!.item });
      return reply!.backupCodes;
    },

    disableTotp: async (code) => {
      const token = requireToken();
      if (!token) return;
      await run('Failed to disable TOTP', true, async () => {
        const { item } = await authApi.totpDisable(token, code);
        set({ user: item });
      });
    },

    changeEmail: (oldCode, newEmail, newCode) =>
      changeIdentifier('Failed to change email', (token) => authApi.changeEmail(token, oldCode, newEmail, newCode)),

    changePhone: (oldCode, newPhone, newCode) =>
      changeIdentifier('Failed to change phone', (token) => authApi.changePhone(token, oldCode, newPhone, newCode)),

    logout: () => {
      quietly(clearSession());
      set({ user: null, token: null, error: null, isLoading: false });
    },

    refreshMe: async () => {
      const { token } = get();
      if (!token) return null;
      try {
        const user = await authApi.me(token);
        set({ user });
        return user;
      } catch {
        return null;
      }
    },

    openAuthModal: (mode = 'login') => set({ isAuthModalOpen: true, authModalMode: mode, error: null }),
    closeAuthModal: () => set({ isAuthModalOpen: false, error: null }),
    setAuthModalMode: (mode) => set({ authModalMode: mode, error: null }),
    clearError: () => set({ error: null }),
  };
});

// The API client asks this window's store for the token and reports a
// rejected or disabled session back to it.
registerAuthCallbacks(
  () => useAuthStore.getState().token,
  () => useAuthStore.setState({ user: null, token: null }),
  () => {
    const text = t('auth.sessionExpired');
    toast.error(text);
    useAuthStore.setState({ isAuthModalOpen: true, authModalMode: 'login', error: text });
  },
  (code) => {
    if (code !== 'ACCOUNT_DISABLED') return;
    quietly(clearSession());
    const text = t('auth.accountDisabled');
    useAuthStore.setState({ user: null, token: null, isAuthModalOpen: true, authModalMode: 'login', error: text });
    toast.error(text);
  },
);

/** The role line of a user: administrator, else by tier. */
export function tierLabel(user: Pick<AuthUser, 'isAdmin' | 'tier'>): string {
  if (user.isAdmin) return t('account.tierAdmin');
  switch (user.tier) {
    case 'USER':
      return t('account.tierUser');
    case 'SUPPORTER':
      return t('account.tierSupporter');
    case 'FOUNDER':
      return t('account.tierFounder');
    default:
      return t('account.tierFree');
  }
}
