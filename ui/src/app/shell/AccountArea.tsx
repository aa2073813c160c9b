import { useEffect, useRef } from 'react';
import { ChevronDown, Coffee, LifeBuoy, LogIn, LogOut, Settings, ShieldCheck, User } from 'lucide-react';
import { t, useLang } from '../../shared/i18n';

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

function MenuRow({ icon, label, desc, onClick }: { icon: React.ReactNode; label: string; desc?: string; onClick: () => void }) {
  return (
    <button
      type="button"
      role="menuitem"
      onClick={onClick}
      className="flex w-full items-start gap-3 rounded-lg px-3 py-2 text-left transition hover:bg-white/8"
    >
      <span className="mt-0.5 text-neutral-400">{icon}</span>
      <span className="min-w-0">
        <span className="block text-sm text-neutral-100">{label}</span>
        {desc && <span className="block text-xs text-neutral-500">{desc}</span>}
      </span>
    </button>
  );
}

export function AccountArea({ user, menuOpen, setMenuOpen, actions }: Props) {
  useLang();
  const areaRef = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!menuOpen) return undefined;
    const onPress = (event: MouseEvent) => {
      if (!areaRef.current?.contains(event.target as Node)) setMenuOpen(false);
    };
    document.addEventListener('mousedown', onPress);
    return () => document.removeEventListener('mousedown', onPress);
  }, [menuOpen, setMenuOpen]);

  const choose = (run: () => void) => () => {
    setMenuOpen(false);
    run();
  };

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
      {menuOpen && (
        <div
          role="menu"
          aria-label={t('account.menuTitle')}
          className="absolute top-full right-0 z-50 mt-2 w-64 rounded-2xl border border-white/10 bg-neutral-900/95 p-1.5 shadow-2xl shadow-black/60 backdrop-blur-md"
        >
          <MenuRow icon={<User className="h-4 w-4" />} label={t('account.menu')} desc={t('account.menuDesc')} onClick={choose(actions.openAccount)} />
          <MenuRow icon={<Settings className="h-4 w-4" />} label={t('common.settings')} onClick={choose(actions.openSettings)} />
          <MenuRow icon={<LifeBuoy className="h-4 w-4" />} label={t('common.support')} desc={t('support.helpDiagnostics')} onClick={choose(actions.openSupport)} />
          <MenuRow icon={<Coffee className="h-4 w-4" />} label={t('account.buyCoffee')} desc={t('account.supportKivo')} onClick={choose(actions.openDonation)} />
          {user?.isAdmin && (
            <MenuRow icon={<ShieldCheck className="h-4 w-4" />} label={t('account.adminConsole')} onClick={choose(actions.openAdmin)} />
          )}
          <div className="mx-2 my-1 h-px bg-white/8" role="separator" />
          {user ? (
            <MenuRow icon={<LogOut className="h-4 w-4" />} label={t('account.signOut')} onClick={choose(actions.signOut)} />
          ) : (
            <MenuRow icon={<LogIn className="h-4 w-4" />} label={t('account.signIn')} onClick={choose(actions.openSignIn)} />
          )}
        </div>
      )}
    </div>
  );
}
