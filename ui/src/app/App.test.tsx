import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { useAuthStore } from '@/domain/auth';
import { useCatalogStore } from '@/domain/catalog';
import { useContentPostStore } from '@/domain/content';
import { installFakeBridge } from '../shared/bridge/fakeBridge';
import { applyLang } from '../shared/i18n';
import { useToastStore } from '../shared/ui';
import { AccountPanel } from '@/features/account';
import { DonationPanel, SettingsOverlay, SupportOverlay } from '@/features/settings';
import { App } from './App';

const fake = installFakeBridge('main');
// The account menu's overlays load their code on first opening; fetch it once
// ahead (the first transform of those modules takes seconds on a busy machine).
beforeAll(() => Promise.all([AccountPanel, SettingsOverlay, SupportOverlay, DonationPanel].map((overlay) => overlay.preload())), 120_000);

beforeEach(() => {
  applyLang('en');
  fake.sent.length = 0;
  fake.respond = (m) => (m.op === 'window:is_decorated' ? true : null);
});

describe('main window shell', () => {
  it('shows the four tabs in order with the Hub first and one surface at a time', () => {
    render(<App search="" />);
    expect(screen.getAllByRole('tab').map((tab) => tab.textContent)).toEqual(['Hub', 'Market', 'Manager', 'KORVA+']);
    const active = () => document.querySelector('.m10-surface-active')?.getAttribute('data-surface');
    expect(active()).toBe('hub');
    expect(document.querySelectorAll('.m10-surface')).toHaveLength(4);
    fireEvent.click(screen.getByRole('tab', { name: 'Manager' }));
    expect(active()).toBe('installed');
    expect(screen.getByRole('tab', { name: 'Manager' }).getAttribute('aria-selected')).toBe('true');
    // With nothing to read, the Hub's call to action leads to the Market.
    const posts = useContentPostStore.getState().posts;
    act(() => useContentPostStore.setState({ posts: [] }));
    fireEvent.click(screen.getByRole('tab', { name: 'Hub' }));
    fireEvent.click(screen.getByRole('button', { name: 'Open Market' }));
    expect(active()).toBe('market');
    act(() => useContentPostStore.setState({ posts }));
  });

  it('draws the scroll hint for the current tab only', () => {
    render(<App search="" />);
    const area = (id: string) => document.querySelector<HTMLElement>(`[data-surface="${id}"] .m10-scroll-area`)!;
    // Only the Market's content overflows.
    Object.defineProperties(area('market'), { scrollHeight: { value: 900 }, clientHeight: { value: 500 } });
    const hint = () => document.querySelector('[data-at-bottom]');
    fireEvent.click(screen.getByRole('tab', { name: 'Market' }));
    expect(hint()?.getAttribute('data-at-bottom')).toBe('false');
    fireEvent.click(screen.getByRole('tab', { name: 'Hub' }));
    expect(hint()).toBeNull();
  });

  it.each([
    [true, []],
    [false, ['Minimize', 'Maximize', 'Close']],
  ])('decorated %s: draws the window controls %j', async (decorated, expected) => {
    fake.respond = (m) => (m.op === 'window:is_decorated' ? decorated : false);
    render(<App search="" />);
    await act(async () => {});
    const names = ['Minimize', 'Maximize', 'Restore', 'Close'].filter((name) => screen.queryByRole('button', { name }));
    expect(names).toEqual(expected);
  });

  it('opens the KORVA+ preview menu after a 1 s hover and closes it on leaving', () => {
    vi.useFakeTimers();
    render(<App search="" />);
    const nodeGroup = screen.getByRole('tab', { name: 'KORVA+' }).parentElement!;
    fireEvent.mouseEnter(nodeGroup);
    act(() => vi.advanceTimersByTime(999));
    expect(screen.queryByRole('menu', { name: 'KORVA+' })).toBeNull();
    act(() => vi.advanceTimersByTime(1));
    const menu = screen.getByRole('menu', { name: 'KORVA+' });
    const rows = within(menu).getAllByRole('menuitem');
    expect(rows).toHaveLength(2);
    for (const row of rows) {
      expect(row.getAttribute('aria-disabled')).toBe('true');
      expect(row.textContent).toContain('Soon');
    }
    fireEvent.mouseLeave(nodeGroup);
    expect(screen.queryByRole('menu', { name: 'KORVA+' })).toBeNull();
    vi.useRealTimers();
  });

  it('signed out: the account button asks to sign in and the chevron opens the menu', () => {
    render(<App search="" />);
    const account = screen.getByTestId('account-button');
    expect(account.textContent).toContain('Click to sign in');
    fireEvent.click(account);
    expect(screen.getByRole('dialog', { name: 'Sign in' })).toBeTruthy();
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(screen.queryByRole('dialog', { name: 'Sign in' })).toBeNull();

    fireEvent.click(screen.getByRole('button', { name: 'Account' }));
    const rows = within(screen.getByRole('menu', { name: 'Account' })).getAllByRole('menuitem');
    expect(rows.map((r) => r.textContent)).toEqual([
      'AccountProfile and security',
      'Settings',
      'SupportHelp and diagnostics',
      'Buy us a coffeeSupport kivotek',
      'Sign in',
    ]);
    fireEvent.mouseDown(document.body);
    expect(screen.queryByRole('menu', { name: 'Account' })).toBeNull();
  });

  it("signed in: the account button's role line follows a language change", () => {
    render(<App search="" />);
    act(() => useAuthStore.setState({ user: { id: 'u1', displayName: 'Mira', isAdmin: false, tier: 'USER', totpEnabled: false } }));
    const account = screen.getByTestId('account-button');
    expect(account.textContent).toBe('MiraMember');
    act(() => applyLang('zh'));
    expect(account.textContent).toBe('Mira会员');
    act(() => useAuthStore.setState({ user: null }));
  });

  it('reads the posts and the catalogue again on each tab change, not on a click of the current tab', () => {
    render(<App search="" />);
    const hydrate = vi.fn(async () => undefined);
    const fetchCatalog = vi.fn(async () => undefined);
    const stores = { content: useContentPostStore.getState(), catalog: useCatalogStore.getState() };
    useContentPostStore.setState({ hydrateFromApi: hydrate });
    useCatalogStore.setState({ fetchCatalog });
    try {
      const reads = () => [hydrate.mock.calls.length, fetchCatalog.mock.calls.length];
      fireEvent.click(screen.getByRole('tab', { name: 'Market' }));
      expect(reads()).toEqual([1, 1]);
      fireEvent.click(screen.getByRole('tab', { name: 'Market' }));
      fireEvent.click(screen.getByRole('tab', { name: 'KORVA+' }));
      expect(reads()).toEqual([2, 2]);
    } finally {
      useContentPostStore.setState({ hydrateFromApi: stores.content.hydrateFromApi });
      useCatalogStore.setState({ fetchCatalog: stores.catalog.fetchCatalog });
    }
  });

  it('sends the usage events: the launch once, each tab change and each overlay opening', async () => {
    const fetchSpy = vi.spyOn(globalThis, 'fetch');
    render(<App search="" />);
    fireEvent.click(screen.getByRole('tab', { name: 'Market' }));
    fireEvent.click(screen.getByRole('tab', { name: 'Market' }));
    fireEvent.click(screen.getByRole('tab', { name: 'KORVA+' }));
    fireEvent.click(screen.getByRole('button', { name: 'Account' }));
    fireEvent.click(screen.getByRole('menuitem', { name: 'Settings' }));
    const events = fetchSpy.mock.calls
      .filter(([url]) => String(url).endsWith('/api/v1/track'))
      .map(([, init]) => JSON.parse(String(init?.body)) as { event: string; action?: string });
    expect(events.map((e) => e.action ?? e.event)).toEqual(['app_launch', 'navigate-market', 'navigate-node', 'open-settings']);
    fetchSpy.mockRestore();
  });

  it('switches the language from the settings overlay and broadcasts it once', async () => {
    render(<App search="" />);
    fireEvent.click(screen.getByRole('button', { name: 'Account' }));
    fireEvent.click(screen.getByRole('menuitem', { name: 'Settings' }));
    fireEvent.click(await screen.findByRole('radio', { name: '中文' }));
    expect(screen.getByRole('dialog', { name: '设置' })).toBeTruthy();
    await waitFor(() => expect(useToastStore.getState().toasts.slice(-1)[0]?.message).toBe('语言已切换为中文'));
    const langEmits = () => fake.sent.filter((m) => m.op === 'event:emit' && (m.args as { event?: string }).event === 'sync:lang-changed');
    expect(langEmits().map((m) => m.args)).toEqual([{ event: 'sync:lang-changed', payload: 'zh' }]);
    // The broadcast comes back to this window too; applying it sends nothing more.
    act(() => fake.dispatch('sync:lang-changed', 'zh'));
    act(() => fake.dispatch('sync:lang-changed', 'en'));
    expect(screen.getByRole('dialog', { name: 'Settings' })).toBeTruthy();
    expect(langEmits()).toHaveLength(1);
  });
});

describe('popout windows', () => {
  afterEach(() => applyLang('en'));

  it('names an unknown kind and still offers toasts', () => {
    render(<App search="?window=gallery" />);
    expect(screen.getByText('This window has nothing to show.')).toBeTruthy();
    expect(screen.getByLabelText('Notifications')).toBeTruthy();
  });

  it('an article window shows its story and switches on "article:open"', () => {
    const data = encodeURIComponent(JSON.stringify({ id: 's1', title: 'First light' }));
    render(<App search={`?window=article&story=s1&storyData=${data}`} />);
    expect(screen.getByRole('heading', { name: 'First light' })).toBeTruthy();
    act(() => fake.dispatch('article:open', { storyId: 's2', story: { id: 's2', title: 'Blue hour' } }));
    expect(screen.getByRole('heading', { name: 'Blue hour' })).toBeTruthy();
  });

  it('an article window without readable story data shows the loading text', () => {
    render(<App search="?window=article&story=s1&storyData=%7Bbroken" />);
    expect(screen.getByText('Loading the article…')).toBeTruthy();
  });

  it('the close button closes its own window', () => {
    render(<App search="?window=archive" />);
    fireEvent.click(screen.getByRole('button', { name: 'Close archive' }));
    expect(fake.sent.filter((m) => m.op === 'window:close')).toEqual([
      { type: 'shell', op: 'window:close', args: { label: 'main' } },
    ]);
  });
});
