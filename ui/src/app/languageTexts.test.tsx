// Every text the page shows follows the chosen language: walk the rendered
// windows, tabs, menus and dialogs in Chinese and list any English left over,
// then in English and list any Chinese.
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
// @ts-expect-error -- plain JavaScript test server outside the page's sources
import { startApiServer } from '../../../tests/fakes/api-server/server.mjs';
import { authApi, useAuthStore } from '@/domain/auth';
import { normalizeCatalogPlugin, useCatalogStore } from '@/domain/catalog';
import { installFakeBridge } from '@/shared/bridge/fakeBridge';
import { applyLang, t, type Lang } from '@/shared/i18n';
import { ToastViewport, useToastStore } from '@/shared/ui';
import { AccountPanel } from '@/features/account';
import { DonationPanel, SettingsOverlay, SupportOverlay, useUpdateDialogStore } from '@/features/settings';
import { App } from './App';

const bridge = installFakeBridge('main');
// The account menu's overlays load their code on first opening; fetch it once
// ahead (the first transform of those modules takes seconds on a busy machine).
beforeAll(() => Promise.all([AccountPanel, SettingsOverlay, SupportOverlay, DonationPanel].map((overlay) => overlay.preload())));

// Names that stay as they are in both languages (products, sites), and the KORVA+ panel's
// first preset name (the user's data, not a label).
const NAMES = new Set(['KORVA+', 'Hub', 'Market', 'Manager', 'KIVO·TEK', 'English', 'kivotek', 'PowerGrade', 'Resolve', 'Notion', 'YouTube', 'Bilibili', 'Instagram', 'Twitter', 'Mac', 'Windows', 'Preset 01']);

// Accessible names kept in English on purpose (the sign-in dialog's close button).
const FIXED_LABELS = new Set(['Close auth modal']);

// Authored content (Hub posts: titles, summaries, dates, bodies; plugin
// records) is shown in the language it was written in; its elements carry
// data-user-content, and what a text area holds is the user's own input. An
// option naming a language in that language says so with lang.
const inContent = (node: Node | null) => !!(node instanceof Element ? node : node?.parentElement)?.closest('[data-user-content], textarea, option[lang]');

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
    // Words joined by dots, underscores or hyphens name a recorded action (a tooltip) or a slug, not prose.
    if (/^[a-z0-9]+(?:[._-][a-z0-9]+)+$/i.test(text)) return false;
    // Web addresses (placeholders) are data, not prose.
    if (/^https?:\/\/\S*$/.test(text)) return false;
    // Folder paths and version numbers are data, not prose.
    if (/^(→ )?\/\S*$/.test(text) || /^v\S+$/.test(text)) return false;
    // Identifiers with an underscore (a key's prefix) and file extensions are data, not prose.
    const words = text.replace(/\S*_\S*|\.[a-z]+\b/gi, ' ').match(/[A-Za-z][A-Za-z'’]+/g) ?? [];
    // Capitals only are acronyms and ids (DCTL, a support id), not prose.
    return words.some((word) => word.length > 2 && word !== word.toUpperCase() && ![...NAMES].some((name) => name.includes(word)));
  });
}

// A language picker names each language in that language.
const ENDONYMS = new Set(['中文', '简体中文', '繁體中文']);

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

// A stand-in API server with a signed-in administrator, for the describe block it is called in.
function withAdminServer() {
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
    // The catalogue of this run's server, set in place: the main window's walk ran
    // the Market's load under fake timers, and that load never settles.
    const { items } = await (await fetch(`${api.origin}/api/v1/plugins`)).json();
    useCatalogStore.setState({ plugins: items.map(normalizeCatalogPlugin), catalogSource: 'api' });
  });
  afterAll(async () => {
    bridge.respond = () => null;
    vi.unstubAllEnvs();
    await api.close();
  });
}

// One server for both languages: a console opened after the first server was
// replaced by a second one in the same file never showed its content panel.
// The update check's messages, each a toast of the settings' button.
describe.each<Lang>(['zh', 'en'])('the update check in %s', (lang) => {
  beforeEach(() => {
    applyLang(lang);
    useAuthStore.setState({ token: 'tok', user: { id: 'u1', displayName: 'U', isAdmin: false, tier: 'FREE' } as never });
  });
  afterEach(() => {
    bridge.respond = () => null;
    useAuthStore.setState({ token: null, user: null });
  });

  it.each([
    // The bridge rejects with the updater's text; none here.
    ['a failing updater', () => Promise.reject(new Error(''))],
    ['up to date', () => null],
  ])('%s', async (_name, answer) => {
    bridge.respond = (message) => (message.type === 'shell' && message.op === 'updater:check' ? answer() : null);
    await useUpdateDialogStore.getState().checkNow(true);
    render(<ToastViewport />);
    expect(useToastStore.getState().toasts).toHaveLength(1);
    expect(strayTexts(lang)).toEqual([]);
  });
});

describe('the admin console and a plugin page', () => {
  withAdminServer();
  describe.each<Lang>(['zh', 'en'])('in %s', (lang) => {
    beforeEach(() => applyLang(lang));

    const stray = (what: string, root: Element = document.body) => expect(strayTexts(lang, root), what).toEqual([]);
    const click = (name: string, root: HTMLElement = document.body) => fireEvent.click(within(root).getByRole('button', { name }));
    const tab = (name: string) => fireEvent.click(screen.getByRole('tab', { name }));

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
        stray(panel);
      }
      fireEvent.click(within(nav).getByRole('button', { name: t('admin.nav.users') }));
      fireEvent.click((await screen.findAllByTestId('admin-user-row'))[0]);
      const drawer = await screen.findByRole('dialog');
      await waitFor(() => expect(within(drawer).getAllByRole('button').length).toBeGreaterThan(3));
      stray('user drawer');
      fireEvent.click(within(drawer).getAllByRole('button').at(-1)!);
      await screen.findByRole('alertdialog');
      stray('confirmation');
      click(t('common.cancel'));
      fireEvent.keyDown(document, { key: 'Escape' });
      await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    });

    it('the plugin editor with a block of each type and the language cards', async () => {
      render(<App search="?window=admin" />);
      const nav = await screen.findByRole('navigation', { name: t('admin.nav') });
      fireEvent.click(within(nav).getByRole('button', { name: t('admin.nav.plugins') }));
      click(t('admin.plugins.new'));
      stray('new plugin', await screen.findByRole('dialog', { name: t('pluginEditor.label') }));
      click(t('pluginEditor.cancel'));
      const row = (await screen.findAllByTestId('admin-plugin-row'))[0];
      click(t('admin.plugins.edit'), row);
      const editor = await screen.findByRole('dialog', { name: t('pluginEditor.label') });
      await within(editor).findByText(t('pluginPackage.upload'));
      stray('plugin editor');
      for (const type of ['heading', 'paragraph', 'image', 'comparison', 'video', 'faq']) {
        click(t(`blocks.type.${type}`), editor);
        stray(`${type} block`, editor);
      }
      // A per-language image and a link bar in a paragraph.
      click(t('blocks.type.image'), editor);
      fireEvent.click(within(editor).getAllByRole('button', { name: new RegExp(t('blocks.perLanguage').trim()) }).at(-1)!);
      stray('per-language image', editor);
      click(t('blocks.type.paragraph'), editor);
      click(t('richText.link'), editor);
      stray('paragraph link bar', editor);
      tab('English');
      stray('English tab', editor);
      // The editor stays open in the store unless it is closed.
      click(t('pluginEditor.cancel'), editor);
    });

    it('the plugin detail window with its trust label and a before/after comparison', async () => {
      const plugin = useCatalogStore.getState().plugins.find((p) => p.sourceLabel === 'verified' && p.contentBlocks.some((b) => b.type === 'comparison'))!;
      render(<App search={`?window=plugin-detail&plugin=${plugin.id}`} />);
      await screen.findByTestId('comparison');
      expect(screen.getByText(t('trust.verified'))).toBeTruthy();
      stray('plugin detail');
    });

    it('the content editor with each body source and media type, its crop, video and preview windows', async () => {
      render(<App search="?window=admin" />);
      const nav = await screen.findByRole('navigation', { name: t('admin.nav') });
      fireEvent.click(within(nav).getByRole('button', { name: t('admin.nav.content') }));
      // The delete confirmation of a row.
      const row = (await screen.findAllByTestId('content-row'))[0];
      fireEvent.click(within(row).getAllByRole('button').at(-1)!);
      stray('delete confirmation', await screen.findByRole('alertdialog'));
      click(t('common.cancel'));
      fireEvent.click(within(row).getByRole('button', { name: t('adminContent.edit') }));
      const editor = await screen.findByRole('dialog', { name: t('adminContent.editorLabel') });
      stray('content editor');
      tab(t('adminContent.sourceLocal'));
      await within(editor).findAllByTestId('note-editor');
      stray('local body editor');
      // The link bar of the body's toolbar.
      fireEvent.click(within(editor).getAllByRole('button', { name: t('richText.link') })[0]);
      stray('link bar', within(editor).getByTestId('link-bar'));
      for (const media of ['adminContent.mediaVideo', 'adminContent.mediaNone', 'adminContent.mediaImage']) {
        tab(t(media));
        stray(media);
      }
      click(t('adminContent.crop'), editor);
      stray('crop window', await screen.findByRole('dialog', { name: t('adminContent.cropTitle') }));
      fireEvent.keyDown(document, { key: 'Escape' });
      tab(t('adminContent.mediaVideo'));
      click(t('adminContent.videoSettings'), editor);
      stray('video window', await screen.findByRole('dialog', { name: t('adminContent.videoWindowTitle') }));
      fireEvent.keyDown(document, { key: 'Escape' });
      fireEvent.click(within(editor).getByRole('switch', { name: t('adminContent.preview') }));
      const preview = await screen.findByTestId('floating-preview');
      for (const view of ['topbar.market', 'adminContent.previewArticle']) {
        fireEvent.click(within(preview).getByRole('tab', { name: t(view) }));
        stray(view, preview);
      }
      // Leaving with changes asks first; leaving puts the post back.
      click(t('adminContent.closeEditor'));
      stray('leave confirmation', await screen.findByRole('alertdialog'));
      click(t('adminContent.leave'));
      await waitFor(() => expect(screen.queryByTestId('content-editor')).toBeNull());
    });
  });
});
