import { useCallback, useRef } from 'react';
import { ChevronDown, Coffee, LifeBuoy, LogIn, LogOut, Settings, ShieldCheck, User } from 'lucide-react';
import { t, useLang } from '@/shared/i18n';
import { DropdownMenu, type DropdownItem } from '@/shared/ui';

/** The signed-in user as the top bar shows it. */
export interface AccountSummary {
  displayName: string;
  roleLabel: string;
  isAdmin: boolean;
}

export interface AccountActions {
  openSignIn: () => void;
  openAccount: () => void;
  openSettings: () => void;
  openSupport: () => void;
  openDonation: () => void;
  openAdmin: () => void;
  signOut: () => void;
}

interface Props {
  user: AccountSummary | null;
  menuOpen: boolean;
  setMenuOpen: (open: boolean) => void;
  actions: AccountActions;
}

export function AccountArea({ user, menuOpen, setMenuOpen, actions }: Props) {
  useLang();
  const areaRef = useRef<HTMLDivElement>(null);

  const closeMenu = useCallback(() => setMenuOpen(false), [setMenuOpen]);
  const icon = (Icon: typeof User) => <Icon className="h-4 w-4" />;
  const items: DropdownItem[] = [
    { id: 'account', icon: icon(User), label: t('account.menu'), description: t('account.menuDesc'), onSelect: actions.openAccount },
    { id: 'settings', icon: icon(Settings), label: t('common.settings'), onSelect: actions.openSettings },
    { id: 'support', icon: icon(LifeBuoy), label: t('common.support'), description: t('support.helpDiagnostics'), onSelect: actions.openSupport },
    { id: 'coffee', icon: icon(Coffee), label: t('account.buyCoffee'), description: t('account.supportKivo'), onSelect: actions.openDonation },
    ...(user?.isAdmin ? [{ id: 'admin', icon: icon(ShieldCheck), label: t('account.adminConsole'), onSelect: actions.openAdmin }] : []),
    user
      ? { id: 'sign-out', icon: icon(LogOut), label: t('account.signOut'), onSelect: actions.signOut, separatorBefore: true }
      : { id: 'sign-in', icon: icon(LogIn), label: t('account.signIn'), onSelect: actions.openSignIn, separatorBefore: true },
  ];

  return (
    <div ref={areaRef} className="relative" data-no-drag-region="">
      <div className="flex items-center rounded-full border border-white/8 bg-black/20 p-1 pr-1">
        <button
          type="button"
          data-testid="account-button"
          onClick={() => (user ? setMenuOpen(!menuOpen) : actions.openSignIn())}
          className="flex items-center gap-2.5 rounded-full py-0.5 pr-2 pl-0.5 text-left transition hover:bg-white/5"
        >
          <span className="flex h-8 w-8 items-center justify-center rounded-full bg-gradient-to-br from-amber-200/80 to-amber-500/70 text-neutral-950">
            <User className="h-4 w-4" aria-hidden />
          </span>
          <span className="leading-tight">
            <span className="block text-sm font-medium text-neutral-100">{user ? user.displayName : t('account.signIn')}</span>
            <span className="block text-[11px] text-neutral-500">{user ? user.roleLabel : t('account.clickToSignIn')}</span>
          </span>
        </button>
        <button
          type="button"
          aria-label={t('account.menuTitle')}
          aria-expanded={menuOpen}
          onClick={() => setMenuOpen(!menuOpen)}
          className="flex h-8 w-7 items-center justify-center rounded-full text-neutral-400 transition hover:bg-white/8 hover:text-white"
        >
          <ChevronDown className={`h-4 w-4 transition ${menuOpen ? 'rotate-180' : ''}`} aria-hidden />
        </button>
      </div>
      <DropdownMenu open={menuOpen} onClose={closeMenu} label={t('account.menuTitle')} items={items} anchorRef={areaRef} align="end" />
    </div>
  );
}
