// The settings and support screens against the real install store (with an
// in-memory adapter): root editing, language, the large-download switch,
// the update button, and the clipboard with its fall-backs.
import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { createDefaultManifest, useInstallStore, type InstallManifest } from '@/domain/installs';
import { getLang, setLang } from '@/shared/i18n';
import { useToastStore } from '@/shared/ui';
import { STORAGE_KEYS } from '@/shared/storage';
import { createFakeUpdater, type FakeUpdater } from '../api/fakeUpdater';
import { resetUpdateCheckState, setUpdaterPort } from '../api/updates';
import { useUpdateDialogStore } from '../stores/updateDialogStore';
import { SettingsOverlay } from './SettingsOverlay';
import { SupportOverlay } from './SupportOverlay';

const installInitial = useInstallStore.getState();
const dialogInitial = useUpdateDialogStore.getState();
let written: InstallManifest[];
let fake: FakeUpdater;
let restoreUpdater: () => void;

function loadManifest(change: (m: InstallManifest) => void = () => undefined) {
  const manifest = createDefaultManifest();
  manifest.hostApps.davinciResolve.installRoots.dctl = { path: '/r/LUT', status: 'exists' };
  manifest.hostApps.davinciResolve.installRoots.lut = { path: '/r/LUT', status: 'exists' };
  change(manifest);
  written = [];
  useInstallStore.setState({
    manifest,
    manifestLoaded: true,
    manifestError: null,
    adapter: {
      read: async () => null,
      exists: async () => true,
      write: async (m) => {
        written.push(m as InstallManifest);
      },
    },
  });
}

const toasts = () => useToastStore.getState().toasts.map((t) => `${t.type}: ${t.message}`);
const roots = () => useInstallStore.getState().manifest.hostApps.davinciResolve.installRoots;

beforeEach(() => {
  useInstallStore.setState(installInitial, true);
  useUpdateDialogStore.setState(dialogInitial, true);
  useToastStore.setState({ toasts: [] });
  window.localStorage.clear();
  setLang('en');
  fake = createFakeUpdater();
  restoreUpdater = setUpdaterPort(fake);
  resetUpdateCheckState();
  loadManifest();
});
afterEach(() => {
  restoreUpdater();
  vi.restoreAllMocks();
});

describe('settings screen', () => {
  const open = () => render(<SettingsOverlay open onClose={() => undefined} />);
  const row = (kind: string) => document.querySelector(`[data-root-kind="${kind}"]`) as HTMLElement;

  test('shows each root in order with its target folder, or "Not configured"', () => {
    open();
    const rows = [...document.querySelectorAll('[data-root-kind]')].map((r) => r.textContent);
    expect(rows).toEqual([
      'DCTL folderEdit/r/LUT→ /r/LUT/DCTL/',
      'LUT folderEdit/r/LUT→ /r/LUT/', // already the LUT folder
      'PowerGrade folderSetNot configured',
      'Scripts folderSetNot configured',
    ]);
  });

  test('Enter saves a root; the scripts target is the path + /Comp', async () => {
    open();
    fireEvent.click(within(row('scripts')).getByText('Set'));
    const input = within(row('scripts')).getByPlaceholderText('Enter the SCRIPTS folder path');
    await waitFor(() => expect(document.activeElement).toBe(input));
    fireEvent.change(input, { target: { value: '/r/Fusion/Scripts' } });
    fireEvent.keyDown(input, { key: 'Enter' });
    await waitFor(() => expect(toasts()).toEqual(['success: SCRIPTS path updated']));
    expect(roots().scripts).toMatchObject({ path: '/r/Fusion/Scripts', status: 'exists' });
    expect(written).toHaveLength(1);
    expect(row('scripts').textContent).toContain('→ /r/Fusion/Scripts/Comp/');
  });

  test('Escape cancels without closing the screen; clearing the text clears the root', async () => {
    const onClose = vi.fn();
    render(<SettingsOverlay open onClose={onClose} />);
    fireEvent.click(within(row('dctl')).getByText('Edit'));
    const input = within(row('dctl')).getByDisplayValue('/r/LUT');
    fireEvent.keyDown(input, { key: 'Escape' });
    expect(onClose).not.toHaveBeenCalled();
    expect(within(row('dctl')).queryByRole('textbox')).toBeNull();
    expect(written).toHaveLength(0);

    fireEvent.click(within(row('dctl')).getByText('Edit'));
    fireEvent.change(within(row('dctl')).getByRole('textbox'), { target: { value: '  ' } });
    fireEvent.click(within(row('dctl')).getByTitle('Save'));
    await waitFor(() => expect(roots().dctl).toEqual({ path: null, status: 'not_set' }));
    expect(useInstallStore.getState().manifest.activity[0].message).toBe('DCTL install root was cleared');
  });

  test('a refused save says why and keeps the root', async () => {
    useInstallStore.setState({ manifestError: 'Manifest must be an object' });
    open();
    fireEvent.click(within(row('lut')).getByText('Edit'));
    fireEvent.keyDown(within(row('lut')).getByRole('textbox'), { key: 'Enter' });
    await waitFor(() => expect(toasts()[0]).toMatch(/^error: Could not save the LUT path: The install manifest could not be loaded/));
    expect(roots().lut.path).toBe('/r/LUT');
  });

  test('choosing 中文 switches the page, stores the language and toasts in Chinese', async () => {
    open();
    fireEvent.click(screen.getByRole('radio', { name: '中文' }));
    await waitFor(() => expect(toasts()).toEqual(['success: 语言已切换为中文']));
    expect(getLang()).toBe('zh');
    expect(useInstallStore.getState().manifest.settings.language).toBe('zh');
    expect(screen.getByRole('radio', { name: '中文' }).getAttribute('aria-checked')).toBe('true');
    fireEvent.click(screen.getByRole('radio', { name: '中文' }));
    expect(written).toHaveLength(1);
  });

  test('the large-download switch stores "false"/"true" and toasts', () => {
    open();
    const toggle = screen.getByRole('switch', { name: 'Ask before large downloads' });
    expect(toggle.getAttribute('aria-checked')).toBe('true');
    fireEvent.click(toggle);
    expect(window.localStorage.getItem(STORAGE_KEYS.notifyLargeDownloads)).toBe('false');
    fireEvent.click(toggle);
    expect(window.localStorage.getItem(STORAGE_KEYS.notifyLargeDownloads)).toBe('true');
    expect(toasts()).toEqual(['success: Large-download prompt off', 'success: Large-download prompt on']);
  });

  test('the updates card: version, "Checking…" while busy, then the offer and the Update button', async () => {
    open();
    await waitFor(() => expect(screen.getByTestId('current-version').textContent).toBe('v0.2.8'));
    expect(screen.getByTestId('update-status').textContent).toBe('Up to date');
    fake.offer = { version: '0.2.9', body: null };
    fake.hold();
    act(() => {
      void useUpdateDialogStore.getState().checkNow(true);
    });
    const busy = screen.getByRole('button', { name: 'Checking…' }) as HTMLButtonElement;
    expect(busy.disabled).toBe(true);
    await act(async () => fake.release());
    // Signed out in this test: the check stops at the sign-in rule, a failed check.
    expect(screen.getByTestId('update-status').textContent).toBe('Update check failed');
    act(() => useUpdateDialogStore.setState({ dialog: { phase: 'prompt', version: '0.2.9', notes: null } }));
    expect(screen.getByTestId('update-status').textContent).toBe('Update available: v0.2.9');
    expect(screen.getByRole('button', { name: 'Update' })).toBeTruthy();
  });
});

describe('support screen', () => {
  const open = () => render(<SupportOverlay open onClose={() => undefined} />);

  test('shows the support id and the diagnostics rows', () => {
    loadManifest((m) => {
      m.activity = Array.from({ length: 300 }, (_, i) => ({ id: `a${i}`, type: 'catalog_refreshed', message: '', createdAt: '' }));
    });
    open();
    expect(screen.getByTestId('support-id').textContent).toBe('KIVO-0-12C-LOCAL');
    expect(screen.getByText('Configured')).toBeTruthy();
    expect(screen.getByText('Pending')).toBeTruthy();
  });

  test('Copy ID writes the id; a refusing clipboard gives "Could not copy"', async () => {
    const writeText = vi.fn().mockResolvedValueOnce(undefined).mockRejectedValueOnce(new Error('denied'));
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
    open();
    fireEvent.click(screen.getByRole('button', { name: 'Copy ID' }));
    await waitFor(() => expect(toasts()).toEqual(['success: Support ID copied']));
    expect(writeText).toHaveBeenCalledWith('KIVO-0-0-LOCAL');
    fireEvent.click(screen.getByRole('button', { name: 'Copy ID' }));
    await waitFor(() => expect(toasts()[1]).toBe('error: Could not copy'));
  });

  test('the report goes to the clipboard, or to the console when the clipboard refuses', async () => {
    const writeText = vi.fn().mockResolvedValueOnce(undefined).mockRejectedValueOnce(new Error('denied'));
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
    const consoleInfo = vi.spyOn(console, 'info').mockImplementation(() => undefined);
    open();
    fireEvent.click(screen.getByRole('button', { name: 'Prepare report' }));
    await waitFor(() => expect(toasts()).toEqual(['success: Report copied']));
    expect(String(writeText.mock.calls[0][0])).toMatch(/^=== KIVO Manager Diagnostic Report ===\n/);
    fireEvent.click(screen.getByRole('button', { name: 'Prepare report' }));
    await waitFor(() => expect(toasts()[1]).toBe('success: Report written to the console'));
    expect(String(consoleInfo.mock.calls[0][0])).toContain('--- Install Roots ---');
  });
});

