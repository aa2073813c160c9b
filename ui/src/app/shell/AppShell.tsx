// The main window: top bar with tabs and account menu, the four tab
// surfaces (all mounted, one shown), overlays, the intro and the toasts.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { tierLabel, useAuthStore } from '@/domain/auth';
import { useCatalogStore } from '@/domain/catalog';
import { loadContentAtStart, useContentPostStore } from '@/domain/content';
import { DeleteForGoodDialog, forgetLargeDownloadQuestions, useInstallStore } from '@/domain/installs';
import { AccountPanel, AuthModal } from '@/features/account';
import { HubSurface } from '@/features/hub';
import { KorvaPanel } from '@/features/korva';
import { ManagerSurface } from '@/features/manager';
import { MarketView } from '@/features/market';
import { DonationPanel, SettingsOverlay, SupportOverlay, UpdatePrompt, useAutomaticUpdateCheck } from '@/features/settings';
import { trackAppAction, trackAppLaunch } from '@/shared/api';
import { appVersion, isDesktopMode } from '@/shared/bridge';
import { useLang } from '@/shared/i18n';
import { openAdminPopout, openPluginDetailPopout } from '@/shared/popouts';
import { ScrollHintBar, SurfaceErrorBoundary, ToastViewport, useScrollHint } from '@/shared/ui';
import { NO_DRAG_REGION, useWindowDragRegions } from '@/shared/window';
import { BootOverlay } from '../boot/BootOverlay';
import { startCrossWindowSync } from '../sync/crossWindowSync';
import { pageSyncChannels } from '../sync/syncChannels';
import { AccountArea, type AccountActions } from './AccountArea';
import { settleInterruptedOnce } from './settleInterrupted';
import { TabBar } from './TabBar';
import { TopBar } from './TopBar';
import type { OverlayId, TabId } from './tabs';
import { useWindowFrame } from './useWindowFrame';
import { WindowControls } from './WindowControls';

function useAppVersion(): string {
  const [version, setVersion] = useState('—');
  useEffect(() => {
    if (!isDesktopMode()) return;
    appVersion()
      // An empty or missing answer keeps the dash rather than showing "null".
      .then((v) => {
        if (typeof v === 'string' && v.trim()) setVersion(v);
      })
      .catch(() => undefined);
  }, []);
  return version;
}

export function AppShell() {
  useLang();
  const [tab, setTab] = useState<TabId>('hub');
  const [overlay, setOverlay] = useState<OverlayId>('none');
  const [accountMenuOpen, setAccountMenuOpen] = useState(false);
  const [donationOpen, setDonationOpen] = useState(false);
  const [introDone, setIntroDone] = useState(false);
  const version = useAppVersion();
  const frame = useWindowFrame();
  const surfacesRef = useRef<HTMLElement>(null);
  // Every tab stays mounted: the hint watches the current tab's area.
  const scrollHint = useScrollHint(
    () => surfacesRef.current?.querySelector<HTMLElement>('.m10-surface-active .m10-scroll-area'),
    `${tab}:${donationOpen}`,
  );
  useWindowDragRegions();

  const user = useAuthStore((s) => s.user);
  // The role line is a text of the interface: it follows the language.
  const roleLabel = user ? tierLabel(user) : '';
  const account = useMemo(
    () => (user ? { displayName: user.displayName, roleLabel, isAdmin: user.isAdmin } : null),
    [user, roleLabel],
  );

  useEffect(() => {
    // The sign-in restore (the automatic update check follows it). Each window
    // reads the install manifest once at start; the sync channel reloads it after that.
    trackAppLaunch();
    void useAuthStore.getState().bootstrap();
    void useInstallStore.getState().loadManifest().then(settleInterruptedOnce);
    forgetLargeDownloadQuestions();
    loadContentAtStart();
    return startCrossWindowSync(pageSyncChannels());
  }, []);
  useAutomaticUpdateCheck();
  // The account menu's overlays load on first use; opening the menu fetches
  // them, so the one picked opens at once.
  useEffect(() => {
    if (accountMenuOpen) for (const overlay of [AccountPanel, SettingsOverlay, SupportOverlay, DonationPanel]) void overlay.preload();
  }, [accountMenuOpen]);
  // Every later change of tab refreshes the posts and the catalogue (a
  // catalogue change or a disabled account shows without waiting for an install).
  const firstTab = useRef(true);
  useEffect(() => {
    if (firstTab.current) {
      firstTab.current = false;
      return;
    }
    trackAppAction(`navigate-${tab}`);
    void useContentPostStore.getState().hydrateFromApi();
    void useCatalogStore.getState().fetchCatalog();
  }, [tab]);

  const selectTab = useCallback((id: TabId) => {
    setTab(id);
    setAccountMenuOpen(false);
  }, []);
  const closeOverlay = useCallback(() => setOverlay('none'), []);
  const openOverlay = useCallback((id: Exclude<OverlayId, 'none'>) => {
    trackAppAction(`open-${id}`);
    setOverlay(id);
  }, []);
  const actions = useMemo<AccountActions>(
    () => ({
      openSignIn: () => useAuthStore.getState().openAuthModal('login'),
      openAccount: () => openOverlay('account'),
      openSettings: () => openOverlay('settings'),
      openSupport: () => openOverlay('support'),
      openDonation: () => setDonationOpen(true),
      openAdmin: openAdminPopout,
      signOut: () => {
        useAuthStore.getState().logout();
        selectTab('hub');
      },
    }),
    [selectTab, openOverlay],
  );

  const surfaces: { id: TabId; name: string; view: React.ReactNode }[] = [
    { id: 'hub', name: 'Hub', view: <HubSurface active={tab === 'hub'} onOpenMarket={() => selectTab('market')} /> },
    { id: 'market', name: 'Market', view: <MarketView active={tab === 'market'} onViewPlugin={openPluginDetailPopout} /> },
    { id: 'installed', name: 'Manager', view: <ManagerSurface /> },
    { id: 'node', name: 'KORVA+', view: <KorvaPanel active={tab === 'node'} /> },
  ];

  return (
    <div className={`kivo-frame relative h-full overflow-hidden text-neutral-100 ${frame.fullscreen ? 'is-fullscreen' : ''}`}>
      <div className="m10-shell-surface flex h-full flex-col">
        <TopBar
          tabs={<TabBar current={tab} onSelect={selectTab} />}
          account={<AccountArea user={account} menuOpen={accountMenuOpen} setMenuOpen={setAccountMenuOpen} actions={actions} />}
          controls={frame.ownControls ? <WindowControls maximized={frame.maximized} /> : null}
        />
        <main ref={surfacesRef} {...NO_DRAG_REGION} className="relative min-h-0 flex-1">
          {surfaces.map(({ id, name, view }) => (
            <section
              key={id}
              data-surface={id}
              aria-hidden={tab !== id}
              className={`m10-surface absolute inset-0 ${tab === id ? 'm10-surface-active' : ''}`}
            >
              <SurfaceErrorBoundary name={name}>{view}</SurfaceErrorBoundary>
            </section>
          ))}
        </main>
        {/* A strip of its own below the tabs' area, so neither sits on content. */}
        <footer className="pointer-events-none relative flex h-8 shrink-0 items-center px-5">
          <p data-testid="watermark" className="text-[11px] tracking-wider text-neutral-600">
            kivotek v{version}
          </p>
          <ScrollHintBar hint={scrollHint} className="bottom-0.5" />
        </footer>
      </div>

      <AuthModal />
      <DonationPanel open={donationOpen} onClose={() => setDonationOpen(false)} />
      <AccountPanel open={overlay === 'account'} onClose={closeOverlay} />
      <SettingsOverlay open={overlay === 'settings'} onClose={closeOverlay} />
      <SupportOverlay open={overlay === 'support'} onClose={closeOverlay} />
      <UpdatePrompt />
      <DeleteForGoodDialog />
      {!introDone && <BootOverlay onDone={() => setIntroDone(true)} />}
      <ToastViewport />
    </div>
  );
}
