import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { normalizeCatalogPlugin, useCatalogStore } from '@/domain/catalog';
import { useInstallStore } from '@/domain/installs';
import { installFakeBridge } from '@/shared/bridge/fakeBridge';
import { applyLang } from '@/shared/i18n';
import { useToastStore } from '@/shared/ui';
import { discovered, managed } from '../lib/testRecords';
import { FileCard } from './FileCard';
import type { ItemEnv } from './itemEnv';

const fake = installFakeBridge('main');
const installInitial = useInstallStore.getState();
const catalogInitial = useCatalogStore.getState();

const env: ItemEnv = {
  multiSelect: false,
  selected: new Set(),
  toggleSelect: () => {},
  favorites: new Set(),
  toggleFavorite: () => {},
  highlights: [],
  toggleHighlight: () => {},
  renamingId: null,
  setRenamingId: () => {},
  openMenu: () => {},
  openTagPicker: () => {},
};

const plugin = (id: string, latestVersion: string, languages: string[] = []) =>
  normalizeCatalogPlugin({ slug: id, name: `Catalog ${id}`, type: 'POWERGRADE', latestVersion, languages });

const toasts = () => useToastStore.getState().toasts.map((x) => `${x.type}: ${x.message}`);

beforeEach(() => {
  applyLang('en');
  useToastStore.setState({ toasts: [] });
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  useInstallStore.setState(installInitial, true);
  useCatalogStore.setState(catalogInitial, true);
  localStorage.clear();
});

describe('a managed card and the catalogue', () => {
  it.each([
    ['catalogue moved on', '1.1.0', '1.0.0', true],
    ['same version', '1.0.0', '1.0.0', false],
    ['installation without a version', '1.1.0', '', false],
  ])('%s: update capsule %s → %s', (_case, latest, installed, shown) => {
    useCatalogStore.setState({ plugins: [plugin('look', latest)] });
    render(<FileCard record={managed('look', { version: installed })} env={env} />);
    expect(screen.getByText(`v${latest}`)).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Update' }) !== null).toBe(shown);
  });

  it('updates through the install engine with every language and says how it went', async () => {
    const install = vi.fn().mockResolvedValueOnce(true).mockResolvedValueOnce(false);
    useInstallStore.setState({ installCatalogPlugin: install });
    useCatalogStore.setState({ plugins: [plugin('look', '2.0.0', ['CN', 'EN'])] });
    render(<FileCard record={managed('look')} env={env} />);
    fireEvent.click(screen.getByRole('button', { name: 'Update' }));
    await waitFor(() => expect(toasts()).toContain('success: Catalog look updated to v2.0.0'));
    expect(install).toHaveBeenCalledWith(expect.objectContaining({ id: 'look' }), null);

    useInstallStore.setState({ catalogInstallStatus: { look: { phase: 'failed', error: 'checksum mismatch' } } });
    fireEvent.click(screen.getByRole('button', { name: 'Update' }));
    await waitFor(() => expect(toasts()).toContain('error: checksum mismatch'));
    expect(toasts().some((x) => x.startsWith('loading'))).toBe(false);
  });

  it('shows no version, capsule or language without a catalogue record, and none on a discovered file', () => {
    render(<FileCard record={managed('gone')} env={env} />);
    render(<FileCard record={discovered('/r/LUT/a.cube', '/r/LUT')} env={env} />);
    expect(document.querySelector('[data-version]')).toBeNull();
    expect(screen.queryByRole('button', { name: 'Update' })).toBeNull();
    expect(screen.getAllByRole('button', { name: 'Remove' })).toHaveLength(2);
  });

  it('offers the plugin languages, keeps the choice, and drags the chosen language', async () => {
    useCatalogStore.setState({ plugins: [plugin('pg', '1.0.0', ['CN', 'EN'])] });
    const record = managed('pg', {
      pluginType: 'POWERGRADE',
      installedFiles: ['/r/PG/look_cn.drx', '/r/PG/look_en.drx'],
    });
    render(<FileCard record={record} env={env} />);
    const picker = screen.getByRole('button', { name: 'Install language for Catalog pg' });
    fireEvent.click(picker);
    fireEvent.click(screen.getAllByText('English').at(-1)!);
    expect(localStorage.getItem('kivo_market_lang_pg')).toBe('EN');
    expect(picker.textContent).toBe('English');

    vi.useFakeTimers();
    const card = document.querySelector('[data-card]')!;
    fireEvent.mouseDown(card.querySelector('h3')!, { button: 0, clientX: 10, clientY: 10 });
    act(() => vi.advanceTimersByTime(300));
    fireEvent.mouseMove(document, { clientX: 30, clientY: 10 });
    vi.useRealTimers();
    // No picture can be drawn here: the stills leave without one.
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    await waitFor(() => expect(fake.sent.filter((m) => m.cmd === 'start_file_drag').map((m) => m.args)).toEqual([{ paths: ['/r/PG/look_en.drx'] }]));
  });

  it('shows a lone language as a tag', () => {
    useCatalogStore.setState({ plugins: [plugin('one', '1.0.0', ['EN'])] });
    render(<FileCard record={managed('one')} env={env} />);
    expect(screen.getByTitle('Plugin language').textContent).toBe('English');
  });
});
