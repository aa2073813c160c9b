import { act, fireEvent, render, screen } from '@testing-library/react';
import { expect, it, vi } from 'vitest';
import type { AdminPlugin } from '../api/adminTypes';
import { useAdminPluginStore } from './adminPluginStore';
import { PluginEditor } from './PluginEditor';

const bloom: AdminPlugin = { id: 'p1', slug: 'soft-bloom', name: 'Soft Bloom', type: 'DCTL', languages: [], languageFiles: [] };
const grain: AdminPlugin = { id: 'p2', slug: 'film-grain', name: 'Film Grain', type: 'LUT', category: 'Texture', languages: [], languageFiles: [] };

vi.mock('../api/adminApi', () => ({
  adminApi: {
    listPlugins: async () => [{ ...bloom }],
    updatePlugin: async () => ({ ...bloom }),
    // The server names the new record and files it under a category of its own.
    createPlugin: async (form: { slug: string; name: string }) => ({ ...form, id: 'p3', type: 'DCTL', category: 'New', languages: [], languageFiles: [] }),
  },
}));

// Types `text` into `field` key by key, as a user does.
function typeInto(field: HTMLElement, text: string) {
  for (const key of text) fireEvent.change(field, { target: { value: (field as HTMLInputElement).value + key } });
}
const shown = () => ({
  name: (screen.getByPlaceholderText('Plugin name') as HTMLInputElement).value,
  slug: (screen.getByPlaceholderText('plugin-slug') as HTMLInputElement).value,
  category: (screen.getByPlaceholderText('e.g. Color Grading') as HTMLInputElement).value,
});

// Typing goes into the plugin shown; turning the editor to another one shows that one's own record.
it.each([
  ['another plugin', () => useAdminPluginStore.getState().openPanel('p2'), { name: 'Film Grain', slug: 'film-grain', category: 'Texture' }],
  ['a new plugin', () => useAdminPluginStore.getState().openPanel(null), { name: '', slug: '', category: '' }],
])('typed into one plugin and turned to %s, the editor shows its own values', (_what, turn, expected) => {
  useAdminPluginStore.setState({ plugins: [bloom, grain], open: true, editingPluginId: 'p1' });
  render(<PluginEditor />);
  typeInto(screen.getByPlaceholderText('Plugin name'), ' v2');
  typeInto(screen.getByPlaceholderText('e.g. Color Grading'), 'Glow');
  expect(shown()).toEqual({ name: 'Soft Bloom v2', slug: 'soft-bloom', category: 'Glow' });
  act(turn);
  expect(shown()).toEqual(expected);
});

it('a plugin just created shows the record the server made of it', async () => {
  useAdminPluginStore.setState({ plugins: [bloom], open: true, editingPluginId: null });
  render(<PluginEditor />);
  typeInto(screen.getByPlaceholderText('Plugin name'), 'Halation');
  typeInto(screen.getByPlaceholderText('plugin-slug'), 'halation');
  typeInto(screen.getByPlaceholderText('e.g. Color Grading'), 'Typed');
  fireEvent.click(screen.getByRole('button', { name: 'Create Plugin' }));
  await screen.findByText('Plugin "Halation" created.');
  expect(shown()).toEqual({ name: 'Halation', slug: 'halation', category: 'New' });
});

it("keeps a save's line when the server's answer, and then the list the panel asked for on opening, replace the record", async () => {
  useAdminPluginStore.setState({ plugins: [bloom], open: true, editingPluginId: 'p1' });
  render(<PluginEditor />);
  fireEvent.click(screen.getByRole('button', { name: 'Save changes' }));
  await screen.findByText('Plugin "Soft Bloom" updated.');
  // The list read when the plugin was opened from it lands after the save.
  await act(() => useAdminPluginStore.getState().loadPlugins());
  expect(screen.getByText('Plugin "Soft Bloom" updated.')).toBeTruthy();
});
