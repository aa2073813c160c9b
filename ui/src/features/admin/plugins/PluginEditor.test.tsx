import { act, fireEvent, render, screen } from '@testing-library/react';
import { expect, it, vi } from 'vitest';
import type { AdminPlugin } from '../api/adminTypes';
import { useAdminPluginStore } from './adminPluginStore';
import { PluginEditor } from './PluginEditor';

const bloom: AdminPlugin = { id: 'p1', slug: 'soft-bloom', name: 'Soft Bloom', type: 'DCTL', languages: [], languageFiles: [] };

vi.mock('../api/adminApi', () => ({
  adminApi: {
    listPlugins: async () => [{ ...bloom }],
    updatePlugin: async () => ({ ...bloom }),
  },
}));

it("keeps a save's line when the server's answer, and then the list the panel asked for on opening, replace the record", async () => {
  useAdminPluginStore.setState({ plugins: [bloom], open: true, editingPluginId: 'p1' });
  render(<PluginEditor />);
  fireEvent.click(screen.getByRole('button', { name: 'Save changes' }));
  await screen.findByText('Plugin "Soft Bloom" updated.');
  // The list read when the plugin was opened from it lands after the save.
  await act(() => useAdminPluginStore.getState().loadPlugins());
  expect(screen.getByText('Plugin "Soft Bloom" updated.')).toBeTruthy();
});
