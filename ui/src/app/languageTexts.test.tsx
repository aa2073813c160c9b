// Every text the page shows follows the chosen language: walk the rendered
// windows, tabs, menus and dialogs in Chinese and list any English left over,
// then in English and list any Chinese.
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
// @ts-expect-error -- plain JavaScript test server outside the page's sources
import { startApiServer } from '../../../tests/fakes/api-server/server.mjs';
import { authApi } from '@/domain/auth';
import { installFakeBridge } from '@/shared/bridge/fakeBridge';
import { applyLang, t, type Lang } from '@/shared/i18n';
import { useToastStore } from '@/shared/ui';
import { AccountPanel } from '@/features/account';
import { DonationPanel, SettingsOverlay, SupportOverlay } from '@/features/settings';
import { App } from './App';

const bridge = installFakeBridge('main');
// The account menu's overlays load their code on first opening; fetch it once
// ahead (the first transform of those modules takes seconds on a busy machine).
beforeAll(() => Promise.all([AccountPanel, SettingsOverlay, SupportOverlay, DonationPanel].map((overlay) => overlay.preload())));

// Names that stay as they are in both languages (products, sites), and the KORVA+ panel's
// first preset name (the user's data, not a label).
const NAMES = new Set(['KORVA+', 'Hub', 'Market', 'Manager', 'KIVO·TEK', 'English', 'kivotek', 'PowerGrade', 'Resolve', 'Notion', 'YouTube', 'Instagram', 'Twitter', 'Preset 01']);

// Accessible names kept in English on purpose (the sign-in dialog's close button).
const FIXED_LABELS = new Set(['Close auth modal', 'Content editor']);

// Authored content (Hub posts: titles, summaries, dates, bodies) is shown in
// the language it was written in; its elements carry data-user-content. Parts
// whose texts are fixed in one language whatever the interface's (the admin
// console's side bar, its Plugins and Settings panels) declare it with lang.
const inContent = (node: Node | null) => !!(node instanceof Element ? node : node?.parentElement)?.closest('[data-user-content], body [lang]');

// The texts a user sees or hears outside authored content: text nodes and
// the labels of elements.
function shownTexts(root: Element): string[] {
  const texts: string[] = [];
  const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) if (!inContent(node)) texts.push(node.textContent ?? '');
  for (const el of root.querySelectorAll('[aria-label], [title], [placeholder], [alt]')) {
    if (inContent(el)) continue;
    for (const name of ['aria-label', 'title', 'placeholder', 'alt']) {
      const value = el.getAttribute(name);
      if (value) texts.push(value);
    }
  }
  return [...new Set(texts)];
}

function englishLeft(root: Element = document.body): string[] {
  return shownTexts(root).filter((text) => {
    if (FIXED_LABELS.has(text)) return false;
    // Words joined by dots or underscores name a recorded action (a tooltip), not prose.
    if (/^[a-z0-9]+(?:[._][a-z0-9]+)+$/i.test(text)) return false;
    // Web addresses (placeholders) are data, not prose.
    if (/^https?:\/\/\S*$/.test(text)) return false;
    // Folder paths and version numbers are data, not prose.
    if (/^(→ )?\/\S*$/.test(text) || /^v\S+$/.test(text)) return false;
    const words = text.match(/[A-Za-z][A-Za-z'’]+/g) ?? [];
    // Capitals only are acronyms and ids (DCTL, a support id), not prose.
    return words.some((word) => word.length > 2 && word !== word.toUpperCase() && ![...NAMES].some((name) => name.includes(word)));
  });
}

// A language picker names each language in that language.
const ENDONYMS = new Set(['中文']);

function chineseLeft(root: Element = document.body): string[] {
  return shownTexts(root).filter((text) => /\p{Script=Han}/u.test(text) && !ENDONYMS.has(text));
}

const strayTexts = (lang: Lang, root: Element = document.body) => (lang === 'zh' ? englishLeft(root) : chineseLeft(root));

afterEach(() => {
  // Toasts keep the language they were shown in; each walk starts without.
  useToastStore.getState().dismissAll();
  applyLang('en');
  vi.useRealTimers();
});

describe.each<Lang>(['zh', 'en'])('texts in %s', (lang) => {
  beforeEach(() => applyLang(lang));

  it('the main window, its tabs and pickers, the KORVA+ menu and the account menu', async () => {
    vi.useFakeTimers();
    // The native side refuses the KORVA+ presets: the panel tells it in the
    // interface's language around the native text.
    bridge.respond = (message) => {
      if (message.cmd === 'list_presets') throw new Error('Failed to read presets dir: Permission denied (os error 13)');
      return null;
    };
    render(<App search="" />);
    const korvaGroup = screen.getByRole('tab', { name: 'KORVA+' }).parentElement!;
    fireEvent.mouseEnter(korvaGroup);
    act(() => vi.advanceTimersByTime(1000));
    expect(screen.getByRole('menu', { name: 'KORVA+' })).toBeTruthy();
    // The KORVA+ panel's loads and the version line have their answers.
    await act(() => vi.advanceTimersByTimeAsync(100));
    expect(screen.getByTestId('presets-error').textContent).toContain('Permission denied');
    expect(screen.getByTestId('connection-status').getAttribute('data-connected')).toBe('false');
    expect(strayTexts(lang)).toEqual([]);
    fireEvent.mouseLeave(korvaGroup);
    // Every tab, and every option of the Market's pickers.
    for (const tab of ['Market', 'Manager', 'KORVA+', 'Hub']) {
      fireEvent.click(screen.getByRole('tab', { name: tab }));
      await act(() => vi.advanceTimersByTimeAsync(100));
      expect(strayTexts(lang), tab).toEqual([]);
      if (tab !== 'Market') continue;
      for (const picker of ['market.typeLabel', 'market.statusLabel', 'market.sortLabel']) {
        fireEvent.click(screen.getByRole('button', { name: t(picker) }));
        expect(strayTexts(lang, screen.getByRole('listbox')), picker).toEqual([]);
        fireEvent.keyDown(document, { key: 'Escape' });
      }
    }
    fireEvent.click(screen.getByRole('button', { name: t('account.menuTitle') }));
    expect(strayTexts(lang)).toEqual([]);
    // Each dialog the account menu opens.
    const rows = screen.getAllByRole('menuitem').map((row) => row.getAttribute('data-item')!);
    expect(rows.length).toBeGreaterThan(3);
    for (const row of rows) {
      if (!screen.queryByRole('menu')) fireEvent.click(screen.getByRole('button', { name: t('account.menuTitle') }));
      fireEvent.click(document.querySelector(`[data-item="${row}"]`)!);
      // The dialogs' code was fetched ahead; it takes a turn of the event loop to show.
      await act(async () => undefined);
      expect(strayTexts(lang, screen.getByRole('dialog')), row).toEqual([]);
      fireEvent.keyDown(document, { key: 'Escape' });
    }
    bridge.respond = () => null;
  });

  it.each(['?window=article&story=s1&storyData=' + encodeURIComponent('{"id":"s1","title":"标题"}'), '?window=article&story=s1', '?window=archive', '?window=plugin-detail&plugin=p1', '?window=admin', '?window=gallery'])(
    'the popout %s',
    (search) => {
      render(<App search={search} />);
      expect(strayTexts(lang)).toEqual([]);
    },
  );
});

// The console's content and settings panels still hold texts of one language.
describe.each<Lang>(['zh'])('the admin console in %s', (lang) => {
  /* eslint-disable @typescript-eslint/no-explicit-any */
  let api: any;
  beforeAll(async () => {
    api = await startApiServer();
    vi.stubEnv('VITE_KIVO_API_BASE_URL', api.origin);
    const reply = await authApi.login('admin@kivo.test', 'admin-pass-1');
    const record = { token: reply.token, expiresAt: Date.now() + 3_600_000, cachedUser: reply.user };
    bridge.respond = (message) => (message.cmd === 'load_auth_token' ? record : null);
    // An entry for the audit log.
    await fetch(`${api.origin}/api/v1/admin/users/u-member`, {
      method: 'PATCH',
      headers: { authorization: `Bearer ${reply.token}`, 'content-type': 'application/json' },
      body: JSON.stringify({ isAdmin: false }),
    });
  });
  afterAll(async () => {
    bridge.respond = () => null;
    vi.unstubAllEnvs();
    await api.close();
  });

  beforeEach(() => applyLang(lang));

  it('every panel, the user drawer and its confirmation', async () => {
    render(<App search="?window=admin" />);
    // The console is its own chunk: its first import is slow on a busy machine.
    const nav = await screen.findByRole('navigation', { name: t('admin.nav') });
    // Each panel with what shows it has loaded.
    const panels: [string, () => unknown][] = [
      ['overview', () => screen.getByTestId('trend-chart')],
      ['content', () => screen.getAllByTestId('content-row')],
      ['plugins', () => screen.getAllByTestId('admin-plugin-row')],
      ['users', () => screen.getAllByTestId('admin-user-row')],
      ['audit', () => screen.getAllByTestId('audit-row')],
      ['funnel', () => screen.getAllByTestId('funnel-step')],
      ['settings', () => screen.getByTestId('notion-key-status')],
    ];
    for (const [panel, loaded] of panels) {
      fireEvent.click(within(nav).getByRole('button', { name: t(`admin.nav.${panel}`) }));
      await waitFor(loaded);
      expect(strayTexts(lang), panel).toEqual([]);
    }
    fireEvent.click(within(nav).getByRole('button', { name: t('admin.nav.content') }));
    fireEvent.click(within((await screen.findAllByTestId('content-row'))[0]).getByRole('button', { name: '编辑' }));
    await screen.findByRole('dialog', { name: 'Content editor' });
    expect(strayTexts(lang), 'content editor').toEqual([]);
    fireEvent.click(screen.getByRole('button', { name: '关闭内容编辑器' }));
    fireEvent.click(within(nav).getByRole('button', { name: t('admin.nav.users') }));
    fireEvent.click((await screen.findAllByTestId('admin-user-row'))[0]);
    const drawer = await screen.findByRole('dialog');
    await waitFor(() => expect(within(drawer).getAllByRole('button').length).toBeGreaterThan(3));
    expect(strayTexts(lang), 'user drawer').toEqual([]);
    fireEvent.click(within(drawer).getAllByRole('button').at(-1)!);
    await screen.findByRole('alertdialog');
    expect(strayTexts(lang), 'confirmation').toEqual([]);
  });
});
